; The Windows installer: puts tilmora.exe into Program Files, adds it to the
; Start menu and to the list of installed programs, with an uninstaller. Both
; the installer and uninstall.exe run silently with /S. makensis works in this
; folder, so the icon is named relative to it.
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DEXE=/abs/tilmora.exe -DOUTFILE=/abs/setup.exe tilmora.nsi

Unicode true
; A 64-bit installer: a 32-bit one would be redirected to Program Files (x86)
; and the 32-bit registry view, and does not run at all on a 64-bit-only Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; With -DSIGN=<dist/windows/sign>, the uninstaller and the installer are
; signed as they are written.
!ifdef SIGN
    !uninstfinalize '"${SIGN}" "%1"' = 0
    !finalize '"${SIGN}" "%1"' = 0
!endif

!define NAME "Тилмора"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tilmora"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tilmora"
Icon "tilmora.ico"
UninstallIcon "tilmora.ico"
BrandingText "${NAME} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow
; What the licences of Qt and the other libraries ask to be shown (the file
; is named relative to this folder); the texts themselves are in the folder
; that -DLICENSES=/abs/licenses names, installed as licenses.
LicenseData "notice.txt"
LicenseText "Тилмора содержит Qt и другие свободные библиотеки." "Далее >"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1049 "FileDescription" "${NAME}: установка"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"
; The licence page is a notice, not an agreement to accept.
LangString ^LicenseSubCaption ${LANG_RUSSIAN} ": Лицензии"

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section
    ; The Start-menu entry is for every user of the machine.
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${EXE}"
    SetOutPath "$INSTDIR\licenses"
    File /r "${LICENSES}/*"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\tilmora.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tilmora.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tilmora"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize 0 $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${NAME}.lnk"
    Delete "$INSTDIR\tilmora.exe"
    Delete "$INSTDIR\uninstall.exe"
    RMDir /r "$INSTDIR\licenses"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
