; The Windows installer: puts tilmora.exe into Program Files, adds it to the
; Start menu and to the list of installed programs, with an uninstaller. Both
; the installer and uninstall.exe run silently with /S. makensis works in this
; folder, so the icon and the copyright file are named relative to it.
;
;   makensis -WX -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DEXE=/abs/tilmora.exe -DOUTFILE=/abs/setup.exe tilmora.nsi
;
; Either refuses, before it writes or removes anything, on a Windows too old
; for Qt 6.4, without administrator rights, or while the installed program
; runs; the installer also where the MSI has installed the program and where
; a newer version is installed. An upgrade goes into the folder of the
; installed version.

Unicode true
; A 64-bit installer: a 32-bit one would be redirected to Program Files (x86)
; and the 32-bit registry view, and does not run at all on a 64-bit-only Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; A file that cannot be written stops the installation instead of being
; skipped, which silent mode would otherwise do.
AllowSkipFiles off

!include LogicLib.nsh
!include WinVer.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include WordFunc.nsh

; With -DSIGN=<dist/windows/sign>, the uninstaller and the installer are
; signed as they are written.
!ifdef SIGN
    !uninstfinalize '"${SIGN}" "%1"' = 0
    !finalize '"${SIGN}" "%1"' = 0
!endif

!define NAME "Тилмора"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tilmora"
; Qt 6.4 runs on Windows 10 1809 and later.
!define MIN_WINDOWS_BUILD 17763
; The MSI's upgrade code (tilmora.wxs), by which Windows Installer lists
; every version of the MSI that is installed.
!define MSI_UPGRADE_CODE "{F75ED2B2-ADA8-465F-996C-C81EBA5E8164}"
; The holder as the Debian package states it, "2026 Seed … maintainers".
!searchparse /file "../linux/copyright" "Copyright: " COPYRIGHT

; The exit codes of the installer and of the uninstaller, for the scripts
; that deploy the program (docs/windows.md lists them too). 1 and 2 are NSIS's own.
!define EXIT_CANCELLED 1   ; the user pressed "Отмена"
!define EXIT_FAILED 2      ; the installer could not write a file after all its checks
!define EXIT_OLD_WINDOWS 3 ; Windows older than 10 1809; installer only
!define EXIT_NOT_ADMIN 4   ; no administrator rights, or the folder is not writable
!define EXIT_RUNNING 5     ; the installed tilmora.exe runs
!define EXIT_MSI 6         ; the MSI has installed the program; installer only
!define EXIT_NEWER 7       ; a newer version is installed; installer only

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
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Тилморы"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© ${COPYRIGHT}"

Page license
Page directory "" ShowDirectoryPage
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"
; Russian.nlf puts the program's name, unchanged, where Russian declines it.
LangString ^SetupCaption ${LANG_RUSSIAN} "Установка Тилморы"
LangString ^UninstallCaption ${LANG_RUSSIAN} "Удаление Тилморы"
LangString ^DirText ${LANG_RUSSIAN} "Программа установит Тилмору в указанную папку. Чтобы выбрать другую папку, нажмите кнопку «Обзор…». Нажмите кнопку «Установить», чтобы начать установку."
LangString ^DirBrowseText ${LANG_RUSSIAN} "Укажите папку для установки Тилморы:"
LangString ^BrowseBtn ${LANG_RUSSIAN} "О&бзор…"
; The message of a file that cannot be written, as AllowSkipFiles off asks.
LangString ^FileError_NoIgnore ${LANG_RUSSIAN} "Не удаётся записать файл$\r$\n$\t$0$\r$\n«Повторить» — попробовать ещё раз, «Отмена» — прервать установку."
LangString ^UninstallingText ${LANG_RUSSIAN} "Тилмора будет удалена с этого компьютера. Нажмите кнопку «Удалить», чтобы начать удаление."

; The folder of the installed version, empty on a first installation.
Var installed

; Shows why nothing was done and ends with that reason's exit code.
!macro Refuse CODE TEXT
    MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
    SetErrorLevel ${CODE}
    Quit
!macroend

; The checks the installer and the uninstaller share, each defined once for
; both ("un." prefixes the uninstaller's functions); ACTION is "установку" or
; "удаление".
!macro SharedChecks un ACTION
Function ${un}RefuseUnlessAdmin
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        !insertmacro Refuse ${EXIT_NOT_ADMIN} "Нужны права администратора. Запустите ${ACTION} Тилморы от имени администратора."
    ${EndIf}
FunctionEnd

; Wine, and Windows with a changed access list, may leave an administrator
; unable to write the folder: a file written and removed there tells.
Function ${un}RefuseUnlessWritable
    SetDetailsPrint none
    !if "${un}" == ""
        CreateDirectory "$INSTDIR"
    !endif
    ClearErrors
    FileOpen $0 "$INSTDIR\tilmora-write-test.tmp" w
    ${If} ${Errors}
        !if "${un}" == ""
            RMDir "$INSTDIR"
        !endif
        !insertmacro Refuse ${EXIT_NOT_ADMIN} "Нет прав на запись в папку $INSTDIR. Запустите ${ACTION} Тилморы от имени администратора."
    ${EndIf}
    FileClose $0
    Delete "$INSTDIR\tilmora-write-test.tmp"
    SetDetailsPrint lastused
FunctionEnd

; A running program's file cannot be opened for writing, whichever user's
; session runs it; a tilmora.exe elsewhere, from the portable zip, is no
; hindrance. Cancelling says nothing more: the user knows why.
Function ${un}RefuseWhileRunning
    ${DoWhile} ${FileExists} "$INSTDIR\tilmora.exe"
        ClearErrors
        FileOpen $0 "$INSTDIR\tilmora.exe" a
        ${IfNot} ${Errors}
            FileClose $0
            ${Break}
        ${EndIf}
        ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Тилмора сейчас открыта. Закройте её и нажмите «Повторить»." /SD IDCANCEL IDCANCEL`
            SetErrorLevel ${EXIT_RUNNING}
            Quit
        ${EndIf}
    ${Loop}
FunctionEnd
!macroend
!insertmacro SharedChecks "" "установку"
!insertmacro SharedChecks "un." "удаление"

; The licence page is a notice, not an agreement to accept.
LangString ^LicenseSubCaption ${LANG_RUSSIAN} ": Лицензии"

Function .onInit
    SetRegView 64
    ${IfNot} ${AtLeastBuild} ${MIN_WINDOWS_BUILD}
        !insertmacro Refuse ${EXIT_OLD_WINDOWS} "Тилмора работает в Windows 10 версии 1809 и новее, а на этом компьютере более ранняя версия Windows. Установка отменена."
    ${EndIf}
    Call RefuseUnlessAdmin
    ; Installed over the MSI's installation, the program would have two
    ; entries in the list of programs, and removing either would leave the
    ; other naming files that are gone. The MSI upgrades what it installed.
    System::Call 'msi::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i 0, w .r1) i .r0'
    ${If} $0 == 0
        !insertmacro Refuse ${EXIT_MSI} "Тилмора уже установлена из пакета MSI. Обновите её пакетом MSI новой версии или сначала удалите её (msiexec /x $1). Установка отменена."
    ${EndIf}
    ; A newer version stays, as the MSI keeps it; the same version is
    ; installed again, which repairs it.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $0 != ""
        ${VersionCompare} $0 "${VERSION}" $1
        ${If} $1 == 1
            !insertmacro Refuse ${EXIT_NEWER} "Уже установлена более новая версия Тилморы ($0). Чтобы установить версию ${VERSION}, сначала удалите установленную."
        ${EndIf}
    ${EndIf}
    ; An upgrade replaces the installed version where it is, whatever /D=
    ; says: two copies would share one entry in the list of programs.
    ReadRegStr $installed HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $installed != ""
        StrCpy $INSTDIR $installed
    ${EndIf}
FunctionEnd

; On an upgrade the folder is shown but cannot be changed.
Function ShowDirectoryPage
    ${If} $installed != ""
        FindWindow $0 "#32770" "" $HWNDPARENT
        GetDlgItem $1 $0 1006
        SendMessage $1 ${WM_SETTEXT} 0 "STR:Тилмора уже установлена в этой папке и будет обновлена в ней же. Нажмите кнопку «Установить», чтобы начать обновление."
        GetDlgItem $1 $0 1019
        EnableWindow $1 0
        GetDlgItem $1 $0 1001
        EnableWindow $1 0
        ; The folder's field had the keyboard focus: "Установить" takes it.
        GetDlgItem $1 $HWNDPARENT 1
        SendMessage $HWNDPARENT ${WM_NEXTDLGCTL} $1 1
    ${EndIf}
FunctionEnd

Section
    ; The Start-menu entry is for every user of the machine.
    SetShellVarContext all
    Call RefuseUnlessWritable
    Call RefuseWhileRunning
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
    ; With _?= the uninstaller runs in place, so whoever starts it waits for
    ; its end and gets its exit code.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
    SetRegView 64
    Call un.RefuseUnlessAdmin
    Call un.RefuseUnlessWritable
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    ; Here rather than before the confirmation page, where the program may
    ; still be started.
    Call un.RefuseWhileRunning
    Delete "$INSTDIR\tilmora.exe"
    ; Started since the check: then nothing else is removed either.
    ${If} ${FileExists} "$INSTDIR\tilmora.exe"
        !insertmacro Refuse ${EXIT_RUNNING} "Тилмора открыта, поэтому удаление отменено."
    ${EndIf}
    ; Run in place, as the waiting form of QuietUninstallString runs it, the
    ; uninstaller holds its own file open and cannot delete it: its caller
    ; removes the folder once it has ended. Marked for deletion at restart
    ; instead, it would take a reinstalled uninstaller with it.
    Delete "$INSTDIR\uninstall.exe"
    RMDir /r "$INSTDIR\licenses"
    RMDir "$INSTDIR"
    ; The entry and the shortcut are another installation's if they name
    ; another folder.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        Delete "$SMPROGRAMS\${NAME}.lnk"
        DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${EndIf}
SectionEnd
