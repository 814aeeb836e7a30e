# Sourced by the scripts that run Windows programs under Wine: $wine64, the
# loader that starts a program named without its path (regsvr32, cscript,
# reg) as the 64-bit one. Debian's `wine` starts such a program in Wine's
# 32-bit half once that is installed (wine32), and a 32-bit process sees the
# 32-bit programs where the 64-bit ones are; a program given by its path
# starts with its own bitness under either loader.
if command -v wine64 >/dev/null; then
  wine64=wine64
elif [ -x /usr/lib/wine/wine64 ]; then
  wine64=/usr/lib/wine/wine64
else
  wine64=wine
fi
