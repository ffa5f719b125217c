; The Windows installer. The program goes where only administrators can write (the program
; folder, "%ProgramFiles%\Velnor" by default): Windows loads a program's libraries from its own
; folder first, before main() runs, so a folder anyone else may add files to would let them run
; their code as whoever starts it. The operators' data, VelnorSet.ini and user.db, which they must
; write, go to a data folder of their own ("C:\Velnor" by default), kept on upgrade and uninstall.
; Both folders are written where only administrators can write (HKLM), for the installed program
; to find its data and for the next upgrade to reuse them.
; Built by CMake (target velnor_installer) with makensis; the defines come from there:
;   VELNOR_EXE      the program to install
;   VELNOR_USER_DB  an empty user table, installed only where a site has none
;   VELNOR_VERSION  the product version (major.minor)
;   VELNOR_OUTFILE  the installer to write
;   VELNOR_ICON     the program's icon, for the installer too
;   VELNOR_SIGN     (optional) the command that signs the file named after it in place
; Command line: /S silent; /DATA=folder the data folder; /D=folder the program folder (last,
; unquoted, as NSIS wants it). Without them an upgrade keeps the folders it finds in the registry.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all

!include "FileFunc.nsh"
!include "LogicLib.nsh"

!ifndef VELNOR_OPERATORS
  ; BUILTIN\Users: every local account. A site with a group of its own for its operators builds
  ; with -DVELNOR_OPERATORS=*<that group's SID>.
  !define VELNOR_OPERATORS "*S-1-5-32-545"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelnorSet"
; Read by the installed program (platform/Installation.h): ProgramFolder, DataFolder.
!define INSTALLATION_KEY "Software\Morvast\Velnor"
!define DEFAULT_DATA_FOLDER "C:\Velnor"

!ifdef VELNOR_SIGN
  !finalize '${VELNOR_SIGN} "%1"' = 0
  !uninstfinalize '${VELNOR_SIGN} "%1"' = 0
!endif

Name "VelnorSet"
OutFile "${VELNOR_OUTFILE}"
Icon "${VELNOR_ICON}"
UninstallIcon "${VELNOR_ICON}"
; No InstallDir: $INSTDIR is then empty in .onInit unless /D= was given, so an upgrade can tell
; whether to keep the folder the registry names.
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VELNOR_VERSION}.0.0"
VIAddVersionKey "ProductName" "VelnorSet"
VIAddVersionKey "CompanyName" "Morvast"
VIAddVersionKey "FileDescription" "VelnorSet kurulumu"
VIAddVersionKey "FileVersion" "${VELNOR_VERSION}"
VIAddVersionKey "ProductVersion" "${VELNOR_VERSION}"
VIAddVersionKey "LegalCopyright" "Morvast Yazılım"

Var DataDir        ; the data folder chosen
Var OldProgramDir  ; the program folder of the installation found, if any
Var OldDataDir     ; its data folder: for one of the earlier one-folder installations, that folder

Page directory
PageEx directory
  DirVar $DataDir
  DirText "Operatörlerin ortak verileri (VelnorSet.ini, user.db) bu klasörde durur; operatörler buraya \
           dosya ekleyebilir. Program bu klasörde değil, yalnızca yöneticilerin yazabildiği program \
           klasöründe durur." "Veri klasörü"
PageExEnd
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

; Stops here, with a non-zero exit code and nothing changed, when the program $R0 is running:
; Windows replaces or deletes no program while it runs, and an upgrade that went on would leave
; the old program behind a new version number. Interactively the operator may close it and retry.
!macro RefuseWhileRunning UN
Function ${UN}refuseWhileRunning
  IfFileExists "$R0" 0 free
  retry:
    ClearErrors
    FileOpen $R1 "$R0" a
    IfErrors busy
    FileClose $R1
    Goto free
  busy:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "VelnorSet açık: $R0 değiştirilemiyor.$\r$\nProgramı \
      kapatıp Yeniden Dene'ye basın." /SD IDCANCEL IDRETRY retry
    DetailPrint "VelnorSet açık: $R0 değiştirilemiyor. Hiçbir şey değiştirilmedi."
    SetErrorLevel 3
    Abort "VelnorSet açık: $R0 değiştirilemiyor."
  free:
FunctionEnd
!macroend
!insertmacro RefuseWhileRunning ""
!insertmacro RefuseWhileRunning "un."

Function .onInit
  SetRegView 64
  ReadRegStr $OldProgramDir HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $OldDataDir HKLM "${INSTALLATION_KEY}" "DataFolder"
  ${If} $OldProgramDir != ""
  ${AndIf} $OldDataDir == ""
    ; An earlier installation kept everything in one folder: its data stay there.
    StrCpy $OldDataDir $OldProgramDir
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $OldProgramDir != ""
    ${AndIf} $OldProgramDir != $OldDataDir
      StrCpy $INSTDIR $OldProgramDir
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES64\Velnor"
    ${EndIf}
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DATA=" $DataDir
  ${If} ${Errors}
  ${OrIf} $DataDir == ""
    StrCpy $DataDir $OldDataDir
  ${EndIf}
  ${If} $DataDir == ""
    StrCpy $DataDir "${DEFAULT_DATA_FOLDER}"
  ${EndIf}
FunctionEnd

Section "VelnorSet"
  SetRegView 64
  ${If} $INSTDIR == $DataDir
    MessageBox MB_OK|MB_ICONSTOP "Program klasörü veri klasöründen ayrı olmalı: operatörler veri \
      klasörüne dosya ekleyebilir." /SD IDOK
    SetErrorLevel 4
    Abort "Program klasörü veri klasöründen ayrı olmalı."
  ${EndIf}
  StrCpy $R0 "$INSTDIR\VelnorSet.exe"
  Call refuseWhileRunning
  ${If} $OldProgramDir != ""
  ${AndIf} $OldProgramDir != $INSTDIR
    StrCpy $R0 "$OldProgramDir\VelnorSet.exe"
    Call refuseWhileRunning
  ${EndIf}

  ; The program folder: administrators and the system may change it, everyone else only read and
  ; run what is there (set explicitly: a folder outside "Program Files" may inherit more).
  CreateDirectory "$INSTDIR"
  ClearErrors
  !insertmacro Icacls '"$INSTDIR" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX'
  IfErrors 0 +2
    DetailPrint "Program klasörünün izinleri tam verilemedi; yukarıdaki satırlara bakın."
  SetOutPath "$INSTDIR"
  ClearErrors
  SetOverwrite try
  File "/oname=VelnorSet.exe" "${VELNOR_EXE}"
  SetOverwrite on
  ${If} ${Errors}
    ; Opened by someone after the check above: stopped before the version is claimed.
    DetailPrint "$INSTDIR\VelnorSet.exe yazılamadı. Kurulum yarıda kaldı; sürüm değişmedi."
    SetErrorLevel 3
    Abort "$INSTDIR\VelnorSet.exe yazılamadı."
  ${EndIf}
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The data folder: administrators and the system everything; the operators may read and add
  ; files, but not delete what is there (no "delete subfolders and files"), and get change rights
  ; on the files they or the program add (VelnorSet.ini, user.db, their temporary files).
  CreateDirectory "$DataDir"
  ClearErrors
  !insertmacro Icacls '"$DataDir" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F ${VELNOR_OPERATORS}:(RX,WD) ${VELNOR_OPERATORS}:(OI)(IO)M'
  IfErrors 0 +2
    DetailPrint "Veri klasörünün izinleri tam verilemedi; yukarıdaki satırlara bakın."
  ; An empty user table only where the site has none, here or in the data folder it used so far.
  ${If} ${FileExists} "$DataDir\user.db"
    DetailPrint "$DataDir\user.db korunuyor."
  ${ElseIf} $OldDataDir != ""
  ${AndIf} $OldDataDir != $DataDir
  ${AndIf} ${FileExists} "$OldDataDir\user.db"
    DetailPrint "Kullanıcı tablosu $OldDataDir\user.db içinde; $DataDir içinde boş bir tablo yapılmadı."
  ${Else}
    SetOutPath "$DataDir"
    SetOverwrite off
    File "/oname=user.db" "${VELNOR_USER_DB}"
    SetOverwrite on
  ${EndIf}

  ; The program of the installation found, where it is not the one just put in place: an earlier
  ; one-folder installation's stays out of the data folder, whose data stay.
  ${If} $OldProgramDir != ""
  ${AndIf} $OldProgramDir != $INSTDIR
    Delete "$OldProgramDir\VelnorSet.exe"
    Delete "$OldProgramDir\Uninstall.exe"
    RMDir "$OldProgramDir"
  ${EndIf}

  ; The shortcut starts the program in the data folder, its working directory, where it finds
  ; user.db as the transfer program does.
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Velnor"
  SetOutPath "$DataDir"
  CreateShortCut "$SMPROGRAMS\Velnor\VelnorSet.lnk" "$INSTDIR\VelnorSet.exe" "" "$INSTDIR\VelnorSet.exe" 0

  ; Written last: only an installation whose program is in place claims its version.
  WriteRegStr HKLM "${INSTALLATION_KEY}" "ProgramFolder" "$INSTDIR"
  WriteRegStr HKLM "${INSTALLATION_KEY}" "DataFolder" "$DataDir"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "VelnorSet"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VELNOR_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Morvast"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\VelnorSet.exe,0"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
SectionEnd

; The operators' data stay: the data folder with VelnorSet.ini, user.db and whatever is beside them.
Section "Uninstall"
  SetRegView 64
  StrCpy $R0 "$INSTDIR\VelnorSet.exe"
  Call un.refuseWhileRunning
  SetShellVarContext all
  Delete "$SMPROGRAMS\Velnor\VelnorSet.lnk"
  RMDir "$SMPROGRAMS\Velnor"
  Delete "$INSTDIR\VelnorSet.exe"
  Delete "$INSTDIR\Uninstall.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${INSTALLATION_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Morvast"
  RMDir "$INSTDIR"
SectionEnd
