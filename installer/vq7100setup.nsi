; Installer of the printer status monitor for 64-bit Windows.
;
; Built by CMake (installer/CMakeLists.txt), which defines PRODUCT_NAME, PRODUCT_COMPANY,
; PRODUCT_COPYRIGHT, PRODUCT_VERSION, SETTINGS_KEY (from the program's own headers), DIST_DIR,
; OUTFILE, UPGRADE_CODE (of the Windows Installer package), EVENT_SOURCE_KEY and
; PROTECTED_FOLDER_SDDL (the protection of Program Files, for a folder outside it).
;
; Command line, besides the usual /S (silent) and /D=folder:
;   /LANGUAGE=name   the monitor's language, one of the "Language" names below (German,
;                    Traditional_Chinese, ...). Without it the language page offers the
;                    language of the current installation, else the system's; a silent
;                    install takes that default. An unknown name ends the installer with
;                    exit code 2 and changes nothing.
;
; Where the Windows Installer package (vq7100.msi) has installed the product, the setup program
; changes nothing and ends with exit code 3: the package, which deployment tools track, owns
; that installation. The package takes over one that the setup program made.

Unicode true
Target amd64-unicode
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; A file that cannot be replaced (a monitor of another logged-on user still runs it) must not
; be skipped silently: the installation then ends as failed.
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Velmar Q7100 Status Monitor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmar Q7100 Status Monitor"

; What the monitor listens to (its window class and WM_USER + 10), and what it tells a status
; dialog program when it ends (class "ShowDlg", WM_USER + 6 with wParam 1).
!define MONITOR_CLASS "StatusMonitor"
!define WM_EXIT_MONITOR 1034
!define STATUS_DIALOG_CLASS "ShowDlg"
!define WM_STATUS_DIALOG_CLOSE 1030
; How long one running program is given to end after it was told to.
!define END_WAIT_MS 10000
; How many times, half a second apart, the installed monitor program is checked for a monitor
; that still starts and so has no window yet to be told to end.
!define START_WAIT_TRIES 60

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Velmar\Q7100 Status Monitor"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT_NAME} ${PRODUCT_VERSION}"

!define MUI_ABORTWARNING
!define MUI_LANGDLL_ALLLANGUAGES
!define MUI_LANGDLL_WINDOWTITLE "${PRODUCT_NAME}"
!define MUI_LANGDLL_INFO "Language of the printer status monitor:"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The twelve languages of the monitor: the installer's language name and the "Language" value
; that selects the monitor's module. The first one is the installer's fallback.
!macro FOR_EACH_LANGUAGE _MACRO
  !insertmacro ${_MACRO} English "English"
  !insertmacro ${_MACRO} SimpChinese "Simplified_Chinese"
  !insertmacro ${_MACRO} TradChinese "Traditional_Chinese"
  !insertmacro ${_MACRO} Russian "Russian"
  !insertmacro ${_MACRO} Arabic "Arabic"
  !insertmacro ${_MACRO} French "French"
  !insertmacro ${_MACRO} Italian "Italian"
  !insertmacro ${_MACRO} Spanish "Spanish"
  !insertmacro ${_MACRO} German "German"
  !insertmacro ${_MACRO} Turkish "Turkish"
  !insertmacro ${_MACRO} Polish "Polish"
  !insertmacro ${_MACRO} Hebrew "Hebrew"
!macroend

!macro INSERT_LANGUAGE NSIS_NAME MONITOR_NAME
  !insertmacro MUI_LANGUAGE "${NSIS_NAME}"
!macroend
!insertmacro FOR_EACH_LANGUAGE INSERT_LANGUAGE

LangString MonitorStillRunning ${LANG_ENGLISH} "The printer status monitor did not end. Close it, then click Retry."
LangString MonitorStillRunning ${LANG_SIMPCHINESE} "打印机状态监视器未能退出。请关闭它，然后单击“重试”。"
LangString MonitorStillRunning ${LANG_TRADCHINESE} "印表機狀態監視器未能結束。請關閉它，然後按一下「重試」。"
LangString MonitorStillRunning ${LANG_RUSSIAN} "Монитор состояния принтера не завершил работу. Закройте его и нажмите «Повтор»."
LangString MonitorStillRunning ${LANG_ARABIC} "لم يتم إنهاء مراقب حالة الطابعة. أغلقه ثم انقر فوق إعادة المحاولة."
LangString MonitorStillRunning ${LANG_FRENCH} "Le moniteur d'état de l'imprimante ne s'est pas arrêté. Fermez-le, puis cliquez sur Réessayer."
LangString MonitorStillRunning ${LANG_ITALIAN} "Il monitor di stato della stampante non si è chiuso. Chiuderlo, quindi fare clic su Riprova."
LangString MonitorStillRunning ${LANG_SPANISH} "El monitor de estado de la impresora no se cerró. Ciérrelo y haga clic en Reintentar."
LangString MonitorStillRunning ${LANG_GERMAN} "Der Druckerstatusmonitor wurde nicht beendet. Schließen Sie ihn und klicken Sie dann auf „Wiederholen“."
LangString MonitorStillRunning ${LANG_TURKISH} "Yazıcı durum izleyicisi kapanmadı. Kapatın ve ardından Yeniden Dene'ye tıklayın."
LangString MonitorStillRunning ${LANG_POLISH} "Monitor stanu drukarki nie został zamknięty. Zamknij go, a następnie kliknij Ponów próbę."
LangString MonitorStillRunning ${LANG_HEBREW} "צג מצב המדפסת לא נסגר. סגור אותו ולאחר מכן לחץ על נסה שוב."

VIProductVersion "${PRODUCT_VERSION}"
VIFileVersion "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PRODUCT_COMPANY}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${PRODUCT_COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT_NAME} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "OriginalFilename" "vq7100setup.exe"

; ---------------------------------------------------------------------------------------------
; Pieces that the installer and the uninstaller both use (the uninstaller's functions carry the
; prefix "un.").

!macro LANGUAGE_ID_OF_NAME NSIS_NAME MONITOR_NAME
  ${If} $0 == "${MONITOR_NAME}"
    StrCpy $1 ${LANG_${NSIS_NAME}}
    StrCpy $0 "${MONITOR_NAME}"
  ${EndIf}
!macroend

!macro LANGUAGE_NAME_OF_ID NSIS_NAME MONITOR_NAME
  ${If} $LANGUAGE = ${LANG_${NSIS_NAME}}
    StrCpy $0 "${MONITOR_NAME}"
  ${EndIf}
!macroend

!macro SHARED_FUNCTIONS UN
  ; $0: a "Language" name, compared without regard to case. Out: $1 the installer's language
  ; for it, or "" for a name that is none of the twelve; $0 the name as the monitor spells it.
  Function ${UN}LanguageIdOfName
    StrCpy $1 ""
    !insertmacro FOR_EACH_LANGUAGE LANGUAGE_ID_OF_NAME
  FunctionEnd

  ; The installer's language from the "Language" value of an existing installation, if any.
  Function ${UN}TakeInstalledLanguage
    ClearErrors
    ReadRegStr $0 HKLM "${SETTINGS_KEY}" "Language"
    ${IfNot} ${Errors}
      Call ${UN}LanguageIdOfName
      ${If} $1 != ""
        StrCpy $LANGUAGE $1
      ${EndIf}
    ${EndIf}
  FunctionEnd

  ; Tells every top-level window of class $R0 to end with message $R1 (wParam $R2), and waits,
  ; bounded, for each one's process to be gone: the files it runs from can only then be
  ; replaced or removed. $R3 := 1 if such a window is still there afterwards, else 0.
  Function ${UN}EndProgramWindows
    StrCpy $R3 0
    StrCpy $R4 0 ; times the window in $R5 was told
    StrCpy $R5 0
    StrCpy $R6 0 ; times any window was told
    ${Do}
      FindWindow $0 $R0
      ${If} $0 = 0
        ${Break}
      ${EndIf}
      ${If} $0 == $R5
        IntOp $R4 $R4 + 1
      ${Else}
        StrCpy $R4 1
        StrCpy $R5 $0
      ${EndIf}
      IntOp $R6 $R6 + 1
      ; A window that lives on after being told twice and waited for is not ending; nor do
      ; windows that keep coming.
      ${If} $R4 > 2
      ${OrIf} $R6 > 32
        StrCpy $R3 1
        ${Break}
      ${EndIf}
      System::Call "user32::GetWindowThreadProcessId(p r0, *i .r1) i"
      ; SYNCHRONIZE
      System::Call "kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2"
      System::Call "user32::PostMessageW(p r0, i $R1, p $R2, p 0) i"
      ${If} $2 P<> 0
        System::Call "kernel32::WaitForSingleObject(p r2, i ${END_WAIT_MS}) i"
        System::Call "kernel32::CloseHandle(p r2) i"
      ${Else}
        Sleep 500
      ${EndIf}
    ${Loop}
  FunctionEnd

  ; Ends a running monitor (which closes its status dialog programs) and any status dialog
  ; program left without one. If the monitor does not end, the user may close it and retry;
  ; a silent run gives up and the installation or removal fails.
  Function ${UN}EndRunningMonitor
    ${Do}
      StrCpy $R0 "${MONITOR_CLASS}"
      StrCpy $R1 ${WM_EXIT_MONITOR}
      StrCpy $R2 0
      Call ${UN}EndProgramWindows
      ${If} $R3 = 0
        StrCpy $R0 "${STATUS_DIALOG_CLASS}"
        StrCpy $R1 ${WM_STATUS_DIALOG_CLOSE}
        StrCpy $R2 1
        Call ${UN}EndProgramWindows
      ${EndIf}
      ${If} $R3 = 0
        ${Break}
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(MonitorStillRunning)" /SD IDCANCEL IDRETRY retry
      Abort "$(MonitorStillRunning)"
      retry:
    ${Loop}
  FunctionEnd

  ; Ends the running monitor as EndRunningMonitor does, and also waits, bounded, for one that
  ; is still starting: its process already runs the installed program, which can then be
  ; neither replaced nor removed, but its window, the only thing that can be told to end, is
  ; not there yet. A program in use cannot be opened for writing. It may still be in use
  ; afterwards: a monitor of another logon runs it.
  Function ${UN}EndMonitorAndFreeItsProgram
    StrCpy $R7 0
    ${Do}
      Call ${UN}EndRunningMonitor
      ${IfNot} ${FileExists} "$INSTDIR\vq7100sm.exe"
        ${Break}
      ${EndIf}
      ClearErrors
      FileOpen $0 "$INSTDIR\vq7100sm.exe" a
      ${IfNot} ${Errors}
        FileClose $0
        ${Break}
      ${EndIf}
      IntOp $R7 $R7 + 1
      ${If} $R7 > ${START_WAIT_TRIES}
        ${Break}
      ${EndIf}
      Sleep 500
    ${Loop}
  FunctionEnd
!macroend

!insertmacro SHARED_FUNCTIONS ""
!insertmacro SHARED_FUNCTIONS "un."

; ---------------------------------------------------------------------------------------------
; Installer

; $0 := the "Language" name of the installer's current language.
Function LanguageNameOfId
  StrCpy $0 "English"
  !insertmacro FOR_EACH_LANGUAGE LANGUAGE_NAME_OF_ID
FunctionEnd

; Ends the installer, changing nothing, where the Windows Installer package has installed the
; product (any version: all share one upgrade code).
Function RefuseOverWindowsInstallerPackage
  System::Call 'msi::MsiEnumRelatedProductsW(w "{${UPGRADE_CODE}}", i 0, i 0, w .r3) i .r4'
  ${If} $4 = 0
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT_NAME} was installed with its Windows Installer package (vq7100.msi). Install, upgrade or remove it with that package; this setup program changed nothing." /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
FunctionEnd

; A folder outside Program Files (/D=) gets Program Files' protection before anything goes
; into it: where users may write, any user could otherwise replace a program that the Run
; entry starts for every user, administrators included. Owned by Administrators (an owner may
; always change the permissions), nothing inherited from the folder above. A folder that
; cannot be protected ends the installation (exit code 2) before any file is put there.
; Uses $0 to $6.
Function ProtectFolderOutsideProgramFiles
  ; Compared without regard to case, as the file system names folders.
  StrLen $1 "$PROGRAMFILES64\"
  StrCpy $2 "$INSTDIR\" $1
  StrLen $3 "$PROGRAMFILES32\"
  StrCpy $4 "$INSTDIR\" $3
  ${If} $2 == "$PROGRAMFILES64\"
  ${OrIf} $4 == "$PROGRAMFILES32\"
    Return
  ${EndIf}
  StrCpy $6 "${PROTECTED_FOLDER_SDDL}"
  System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w r6, i 1, *p .r1, p 0) i .r0'
  ${If} $0 <> 0
    System::Call 'advapi32::GetSecurityDescriptorOwner(p r1, *p .r2, *i .r3) i .r0'
    System::Call 'advapi32::GetSecurityDescriptorDacl(p r1, *i .r3, *p .r4, *i .r5) i .r5'
    ${If} $0 <> 0
    ${AndIf} $5 <> 0
      ; OWNER | DACL | PROTECTED_DACL; 1 is a file object. The error code, 0 on success.
      System::Call 'advapi32::SetNamedSecurityInfoW(w "$INSTDIR", i 1, i 0x80000005, p r2, p 0, p r4, p 0) i .r0'
    ${Else}
      StrCpy $0 1
    ${EndIf}
    System::Call 'kernel32::LocalFree(p r1) p'
  ${Else}
    StrCpy $0 1
  ${EndIf}
  ${If} $0 <> 0
    RMDir "$INSTDIR"
    MessageBox MB_OK|MB_ICONSTOP "The folder $\"$INSTDIR$\" could not be protected (error $0). Nothing was installed." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

; Starts the installed monitor for the user of the desktop, with that user's normal rights:
; with the token of the desktop's shell process. The installer runs elevated, and a monitor
; started by it would run elevated until the next logon (other programs' messages, the shell's
; among them, would not reach it), or even as another account, where a standard user typed an
; administrator's credentials. Where that shell cannot be reached (no shell, another logon's
; desktop, its process not open to us), the monitor is left to the user's next logon (the Run
; entry).
Function StartMonitorAsDesktopUser
  ; The shell's desktop window, else its taskbar: both belong to the desktop's shell process.
  System::Call "user32::GetShellWindow() p .r0"
  ${If} $0 P= 0
    FindWindow $0 "Shell_TrayWnd"
  ${EndIf}
  ${If} $0 P= 0
    Return
  ${EndIf}
  System::Call "user32::GetWindowThreadProcessId(p r0, *i .r1) i"
  ; PROCESS_QUERY_LIMITED_INFORMATION
  System::Call "kernel32::OpenProcess(i 0x1000, i 0, i r1) p .r2"
  ${If} $2 P= 0
    Return
  ${EndIf}
  StrCpy $3 0
  StrCpy $4 0
  ; TOKEN_DUPLICATE | TOKEN_QUERY, then a primary token (1) at impersonation level (2) with
  ; TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ADJUST_DEFAULT |
  ; TOKEN_ADJUST_SESSIONID.
  System::Call "advapi32::OpenProcessToken(p r2, i 0xA, *p .r3) i .r5"
  ${If} $5 <> 0
    System::Call "advapi32::DuplicateTokenEx(p r3, i 0x18B, p 0, i 2, i 1, *p .r4) i .r5"
  ${EndIf}
  ${If} $5 <> 0
    ; STARTUPINFOW (104 bytes, its size first) and PROCESS_INFORMATION (24 bytes), zeroed.
    System::Alloc 104
    Pop $6
    System::Call "*$6(i 104)"
    System::Alloc 24
    Pop $7
    System::Call 'advapi32::CreateProcessWithTokenW(p r4, i 0, w "$INSTDIR\vq7100sm.exe", p 0, i 0, p 0, w "$INSTDIR", p r6, p r7) i .r5'
    ${If} $5 <> 0
      System::Call "*$7(p .r8, p .r9)"
      System::Call "kernel32::CloseHandle(p r8) i"
      System::Call "kernel32::CloseHandle(p r9) i"
    ${EndIf}
    System::Free $6
    System::Free $7
  ${EndIf}
  ${If} $4 P<> 0
    System::Call "kernel32::CloseHandle(p r4) i"
  ${EndIf}
  ${If} $3 P<> 0
    System::Call "kernel32::CloseHandle(p r3) i"
  ${EndIf}
  System::Call "kernel32::CloseHandle(p r2) i"
FunctionEnd

Function .onInit
  SetRegView 64
  Call RefuseOverWindowsInstallerPackage
  ${GetParameters} $2
  ClearErrors
  ${GetOptions} $2 "/LANGUAGE=" $0
  ${IfNot} ${Errors}
    Call LanguageIdOfName
    ${If} $1 == ""
      MessageBox MB_OK|MB_ICONSTOP "Unknown language $\"$0$\"." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    StrCpy $LANGUAGE $1
  ${Else}
    Call TakeInstalledLanguage
    !insertmacro MUI_LANGDLL_DISPLAY
  ${EndIf}
FunctionEnd

Section "Install"
  SetRegView 64
  ; A program still in use afterwards makes the File below fail the installation.
  Call EndMonitorAndFreeItsProgram

  SetOutPath "$INSTDIR"
  Call ProtectFolderOutsideProgramFiles
  File "${DIST_DIR}/vq7100sm.exe"
  File "${DIST_DIR}/vq7100sd.exe"
  File "${DIST_DIR}/vq7100probe.exe"
  File "${DIST_DIR}/vq7100smzhcn.dll"
  File "${DIST_DIR}/vq7100smzhtw.dll"
  File "${DIST_DIR}/vq7100smenus.dll"
  File "${DIST_DIR}/vq7100smru.dll"
  File "${DIST_DIR}/vq7100smar.dll"
  File "${DIST_DIR}/vq7100smfr.dll"
  File "${DIST_DIR}/vq7100smit.dll"
  File "${DIST_DIR}/vq7100smesmx.dll"
  File "${DIST_DIR}/vq7100smde.dll"
  File "${DIST_DIR}/vq7100smtr.dll"
  File "${DIST_DIR}/vq7100smpl.dll"
  File "${DIST_DIR}/vq7100smhe.dll"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Only "Language" is written: an existing "StatusCommunity" stays as it is.
  Call LanguageNameOfId
  WriteRegStr HKLM "${SETTINGS_KEY}" "Language" "$0"
  WriteRegStr HKLM "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\vq7100sm.exe" -GS1941'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT_COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; The event source of the monitor's reports, with the message table that vq7100sm.exe
  ; carries, so that Event Viewer shows the whole text.
  WriteRegExpandStr HKLM "${EVENT_SOURCE_KEY}" "EventMessageFile" "$INSTDIR\vq7100sm.exe"
  WriteRegDWORD HKLM "${EVENT_SOURCE_KEY}" "TypesSupported" 7

  ; The desktop's user gets the monitor now, with that user's rights; everyone else at their
  ; next logon.
  Call StartMonitorAsDesktopUser
SectionEnd

; ---------------------------------------------------------------------------------------------
; Uninstaller

Function un.onInit
  SetRegView 64
  Call un.TakeInstalledLanguage
FunctionEnd

Section "Uninstall"
  SetRegView 64
  ; A program still in use afterwards is removed at the next restart.
  Call un.EndMonitorAndFreeItsProgram

  Delete /REBOOTOK "$INSTDIR\vq7100sm.exe"
  Delete /REBOOTOK "$INSTDIR\vq7100sd.exe"
  Delete /REBOOTOK "$INSTDIR\vq7100probe.exe"
  Delete /REBOOTOK "$INSTDIR\vq7100smzhcn.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smzhtw.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smenus.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smru.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smar.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smfr.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smit.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smesmx.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smde.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smtr.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smpl.dll"
  Delete /REBOOTOK "$INSTDIR\vq7100smhe.dll"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  ; The company folder of the default location, if no other product of ours lives there.
  RMDir "$PROGRAMFILES64\Velmar"

  DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKLM "${EVENT_SOURCE_KEY}"
  DeleteRegValue HKLM "${SETTINGS_KEY}" "Language"
  ; The key stays while it holds a "StatusCommunity" that an administrator set.
  DeleteRegKey /ifempty HKLM "${SETTINGS_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
