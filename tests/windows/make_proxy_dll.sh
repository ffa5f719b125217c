#!/usr/bin/env bash
# Makes a proxy of a system DLL, as an operator could plant one beside a program: it exports every
# function the program imports from that DLL, each passing the call on to the system's own DLL
# (loaded by its full path from the system folder on first use), and its DllMain writes a marker
# line into a file when it is loaded.
# usage: make_proxy_dll.sh PROGRAM DLL MARKER_WINDOWS_PATH OUTPUT_DLL
set -euo pipefail
PROGRAM=$1 DLL=$2 MARKER=$3 OUT=$4
prefix=x86_64-w64-mingw32
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The names the program imports from DLL, as objdump lists them under "DLL Name: ...".
"$prefix-objdump" -p "$PROGRAM" | awk -v dll="$DLL" '
  /^\tDLL Name: / { inside = (tolower($3) == tolower(dll)); listing = 0; next }
  inside && /Member-Name/ { listing = 1; next }
  inside && listing && NF == 0 { inside = 0; next }
  inside && listing && NF >= 3 { print $3 }' >"$work/names"
[ -s "$work/names" ] || { echo "$PROGRAM imports nothing from $DLL" >&2; exit 1; }

c_text() { printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g'; }
{
  cat <<C
#include <windows.h>
#include <stdio.h>

static HMODULE systemDll;

// Called by each export's thunk with the export's name: the system DLL's function of that name.
void* velnorResolve(const char* name)
{
    if (!systemDll) {
        wchar_t path[MAX_PATH];
        UINT n = GetSystemDirectoryW(path, MAX_PATH);
        swprintf(path + n, MAX_PATH - n, L"\\\\%hs", "$(c_text "$DLL")");
        systemDll = LoadLibraryW(path);
    }
    void* function = systemDll ? (void*)GetProcAddress(systemDll, name) : NULL;
    if (!function)
        ExitProcess(99);
    return function;
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t me[MAX_PATH] = L"";
        GetModuleFileNameW(self, me, MAX_PATH);
        FILE* marker = _wfopen(L"$(c_text "$MARKER")", L"a");
        if (marker) {
            fwprintf(marker, L"loaded %ls\\n", me);
            fclose(marker);
        }
    }
    return TRUE;
}
C
  # Each export: keep the argument registers (integer and vector), ask for the target, jump to it
  # with the caller's stack and registers as they were.
  while read -r name; do
    cat <<C
const char name_$name[] __attribute__((used)) = "$name";
__asm__(".globl $name\\n$name:\\n"
        "push %rcx\\npush %rdx\\npush %r8\\npush %r9\\nsub \$104, %rsp\\n"
        "movdqu %xmm0, 32(%rsp)\\nmovdqu %xmm1, 48(%rsp)\\nmovdqu %xmm2, 64(%rsp)\\nmovdqu %xmm3, 80(%rsp)\\n"
        "lea name_$name(%rip), %rcx\\ncall velnorResolve\\n"
        "movdqu 32(%rsp), %xmm0\\nmovdqu 48(%rsp), %xmm1\\nmovdqu 64(%rsp), %xmm2\\nmovdqu 80(%rsp), %xmm3\\n"
        "add \$104, %rsp\\npop %r9\\npop %r8\\npop %rdx\\npop %rcx\\njmp *%rax\\n");
C
  done <"$work/names"
} >"$work/proxy.c"
{
  echo "LIBRARY $DLL"
  echo "EXPORTS"
  cat "$work/names"
} >"$work/proxy.def"
"$prefix-gcc-posix" -shared -O1 -o "$OUT" "$work/proxy.c" "$work/proxy.def" -static-libgcc
