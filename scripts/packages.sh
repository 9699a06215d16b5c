# Package lists shared by ./run and ./test (sourced).
BUILD_PACKAGES=(cmake g++ make pkg-config)
UI_PACKAGES=(qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6 fonts-arphic-uming fp-utils-3.2.2)
# cpack -G DEB computes the shared-library dependencies with dpkg-shlibdeps.
PACKAGE_PACKAGES=(dpkg-dev)
TEST_PACKAGES=(libgtest-dev googletest locales xvfb x11-utils xauth xdotool libx11-dev
  "${PACKAGE_PACKAGES[@]}" lintian desktop-file-utils appstream)
BENCH_PACKAGES=(libbenchmark-dev)
# scripts/screenshots.sh: a private X server, window search and keys, capture.
DOCS_PACKAGES=(xvfb xauth xdotool imagemagick)
