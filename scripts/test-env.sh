# The environment every test run shares (sourced by ./test and
# scripts/sanitize.sh with the build folder as $1).
#   source scripts/test-env.sh build

# The build folder, absolute or relative to the current one.
case "$1" in
  /*) build_dir="$1" ;;
  *) build_dir="$PWD/$1" ;;
esac

# A German locale (decimal comma) in a private folder: the calculator must
# not change a digit under it, and the system's locales stay untouched.
export LOCPATH="$build_dir/locale"
if [ ! -d "$LOCPATH/de_DE.UTF-8" ]; then
  mkdir -p "$LOCPATH"
  localedef -i de_DE -f UTF-8 "$LOCPATH/de_DE.UTF-8" 2>/dev/null || true
fi
export ORVIKAL_REQUIRE_DE_LOCALE=1

# Qt wants a private runtime folder; as root it warns without one.
export XDG_RUNTIME_DIR="$build_dir/xdg-runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
