# Package lists shared by ./run and ./test (sourced).
BUILD_PACKAGES=(cmake g++ make pkg-config)
UI_PACKAGES=(qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6 fonts-arphic-uming fp-utils-3.2.2)
TEST_PACKAGES=(libgtest-dev googletest locales xvfb x11-utils xauth xdotool libx11-dev)
BENCH_PACKAGES=(libbenchmark-dev)
