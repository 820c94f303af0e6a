#!/usr/bin/env bash
# Checks that tilmora.exe is hardened as the Linux build is: every source of
# the program compiled with the stack protector and fortified functions, the
# protector referenced by the program's own code and by each of Qt's static
# libraries it links (Qt's bundled FreeType, HarfBuzz, libpng and the others
# among them), its runtime linked in (so that it adds no DLL), and the .exe
# marked for 64-bit ASLR, for DEP and as aware of terminal servers; and that
# it imports, as the loader resolves before the program's first line, only
# KnownDLLs and API sets, which Windows never takes from the program's
# folder: the others are delay-loaded.
#
#   check_hardening.sh BUILD_DIR EXE
# BUILD_DIR is the Windows build folder, whose tilmora.exe is the unstripped
# one; EXE the stripped one that is shipped.
set -euo pipefail
build=$1 exe=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
characteristics=$(sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$headers")
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE; do
    grep -qw "$flag" <<<"$characteristics" || fail "$exe is not marked $flag"
done

# The KnownDLLs of Windows 10 and 11 (HKLM\System\CurrentControlSet\Control\
# Session Manager\KnownDLLs) that a 64-bit program may import.
known=(advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32 msctf msvcrt
    normaliz nsi ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi user32 wldap32 ws2_32)
while read -r dll; do
    name=${dll,,}
    name=${name%.dll}
    [[ $name == api-ms-win-* || " ${known[*]} " == *" $name "* ]] ||
        fail "tilmora.exe imports $dll, which Windows may load from the program's folder"
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")

mapfile -t compiles < <(ninja -C "$build" -t commands tilmora | grep -- ' -c ')
[ ${#compiles[@]} -gt 0 ] || fail "no compilation of tilmora's sources found"
for command in "${compiles[@]}"; do
    for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2; do
        [[ " $command " == *" $flag "* ]] || fail "compiled without $flag: ${command##* -o }"
    done
done

for library in core/libtilmora_core.a ui/libtilmora_ui.a; do
    x86_64-w64-mingw32-nm -u "$build/$library" | grep -w __stack_chk_fail >/dev/null ||
        fail "no function of $library is protected"
done
qt_prefix=$(sed -n 's|^Qt6_DIR:PATH=\(.*\)/lib/cmake/Qt6$|\1|p' "$build/CMakeCache.txt")
mapfile -t qt_libraries < <(ninja -C "$build" -t commands tilmora | tail -n 1 | tr ' ' '\n' |
    grep -F "$qt_prefix/" | grep '\.a$' | sort -u)
[ ${#qt_libraries[@]} -gt 5 ] || fail "the link takes in ${#qt_libraries[@]} of Qt's static libraries, which cannot be"
for library in "${qt_libraries[@]}"; do
    x86_64-w64-mingw32-nm -u "$library" 2>/dev/null | grep -w __stack_chk_fail >/dev/null ||
        fail "no function of Qt's ${library#"$qt_prefix"/} is protected"
done
symbols=$(x86_64-w64-mingw32-nm "$build/tilmora.exe")
for symbol in __stack_chk_fail __stack_chk_guard __chk_fail; do
    grep -qE "^[0-9a-f]+ [TBD] $symbol$" <<<"$symbols" || fail "$symbol is not linked into tilmora.exe"
done
! grep -qi 'DLL Name: libssp' <<<"$headers" || fail "tilmora.exe imports libssp"
[ $status -ne 0 ] || echo "hardened: stack protector in the program and ${#qt_libraries[@]} of Qt's libraries, fortified functions, ASLR, DEP, terminal-server aware, only KnownDLLs imported"
exit $status
