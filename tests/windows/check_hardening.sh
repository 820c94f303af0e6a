#!/usr/bin/env bash
# Checks that tilmora.exe is hardened as the Linux build is: every source of
# the program compiled with the stack protector and fortified functions, the
# protector referenced by the program's own code and its runtime linked in
# (so that it adds no DLL), and the .exe marked for 64-bit ASLR and for DEP.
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
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -qw "$flag" <<<"$characteristics" || fail "$exe is not marked $flag"
done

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
symbols=$(x86_64-w64-mingw32-nm "$build/tilmora.exe")
for symbol in __stack_chk_fail __stack_chk_guard __chk_fail; do
    grep -qE "^[0-9a-f]+ [TBD] $symbol$" <<<"$symbols" || fail "$symbol is not linked into tilmora.exe"
done
! grep -qi 'DLL Name: libssp' <<<"$headers" || fail "tilmora.exe imports libssp"
[ $status -ne 0 ] || echo "hardened: stack protector, fortified functions, ASLR, DEP"
exit $status
