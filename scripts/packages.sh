# Package lists shared by ./run and ./test (sourced).
BUILD_PACKAGES=(cmake g++ make pkg-config)
# qt6-translations-l10n: Qt's own dialogs and context menus in the desktop's language.
UI_PACKAGES=(qt6-base-dev qt6-base-dev-tools libgl-dev fonts-arphic-uming qt6-translations-l10n fp-utils-3.2.2)
# cpack -G DEB computes the shared-library dependencies with dpkg-shlibdeps.
PACKAGE_PACKAGES=(dpkg-dev)
# clang with its libFuzzer and sanitizer runtimes (scripts/fuzz.sh) and
# clang-tidy (scripts/tidy.sh).
# weston and qt6-wayland: the program under a headless Wayland compositor.
TEST_PACKAGES=(libgtest-dev googletest locales xvfb x11-utils xauth xdotool libx11-dev weston qt6-wayland
  "${PACKAGE_PACKAGES[@]}" lintian desktop-file-utils appstream clang libclang-rt-14-dev clang-tidy)
# scripts/portable.sh: the calc suite built for 64-bit ARM and run under
# emulation, with GoogleTest built from its source package (googletest).
ARM_PACKAGES=(g++-aarch64-linux-gnu qemu-user googletest)
BENCH_PACKAGES=(libbenchmark-dev libx11-dev xvfb xauth)
# scripts/screenshots.sh: a private X server, window search and keys, capture.
DOCS_PACKAGES=(xvfb xauth xdotool imagemagick)
