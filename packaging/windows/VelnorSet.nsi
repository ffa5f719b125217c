; The Windows installer: VelnorSet.exe into a product folder of its own, where the operators may
; keep VelnorSet.ini and user.db up to date but never change what another operator runs.
; Built by CMake (target velnor_installer) with makensis; the defines come from there:
;   VELNOR_EXE      the program to install
;   VELNOR_USER_DB  an empty user table, installed only where none is
;   VELNOR_VERSION  the product version
;   VELNOR_OUTFILE  the installer to write
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VELNOR_OPERATORS
  ; BUILTIN\Users: every local account. A site with a group of its own for its operators builds
  ; with -DVELNOR_OPERATORS=*<that group's SID>.
  !define VELNOR_OPERATORS "*S-1-5-32-545"
!endif

Name "VelnorSet"
OutFile "${VELNOR_OUTFILE}"
; Outside "Program Files": the settings file lives beside the program and operators save it.
InstallDir "C:\Velnor"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VELNOR_VERSION}.0.0"
VIAddVersionKey "ProductName" "VelnorSet"
VIAddVersionKey "FileDescription" "VelnorSet kurulumu"
VIAddVersionKey "FileVersion" "${VELNOR_VERSION}"
VIAddVersionKey "LegalCopyright" "Morvast Yazılım"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro Icacls ARGS
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" ${ARGS}'
  Pop $0
  StrCmp $0 "0" +3
    DetailPrint "icacls: $0"
    SetErrors
!macroend

Section "VelnorSet"
  SetOutPath "$INSTDIR"
  ClearErrors
  ; The folder first, so that what is put in it takes these rights: administrators and the system
  ; everything; the operators may read, run and add files, but not delete what is there (no
  ; "delete subfolders and files"), and get change rights on the files they or the program add.
  !insertmacro Icacls '"$INSTDIR" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F ${VELNOR_OPERATORS}:(RX,WD) ${VELNOR_OPERATORS}:(OI)(IO)M'
  File "/oname=VelnorSet.exe" "${VELNOR_EXE}"
  SetOverwrite off
  File "/oname=user.db" "${VELNOR_USER_DB}"
  SetOverwrite on
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; What operators run stays the administrators': read and run, nothing else.
  !insertmacro Icacls '"$INSTDIR\VelnorSet.exe" /inheritance:r /grant:r *S-1-5-18:F *S-1-5-32-544:F ${VELNOR_OPERATORS}:RX'
  !insertmacro Icacls '"$INSTDIR\Uninstall.exe" /inheritance:r /grant:r *S-1-5-18:F *S-1-5-32-544:F ${VELNOR_OPERATORS}:RX'
  ; The shortcut starts the program in the product folder, where it finds user.db.
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Velnor"
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\Velnor\VelnorSet.lnk" "$INSTDIR\VelnorSet.exe" "" "$INSTDIR\VelnorSet.exe" 0
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelnorSet" "DisplayName" "VelnorSet"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelnorSet" "DisplayVersion" "${VELNOR_VERSION}"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelnorSet" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelnorSet" "InstallLocation" "$INSTDIR"
  IfErrors 0 +2
    DetailPrint "Klasör izinleri tam verilemedi; yukarıdaki satırlara bakın."
SectionEnd

; The operators' data stays: VelnorSet.ini, user.db and whatever they keep beside them.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Velnor\VelnorSet.lnk"
  RMDir "$SMPROGRAMS\Velnor"
  Delete "$INSTDIR\VelnorSet.exe"
  Delete "$INSTDIR\Uninstall.exe"
  DeleteRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelnorSet"
  RMDir "$INSTDIR"
SectionEnd
