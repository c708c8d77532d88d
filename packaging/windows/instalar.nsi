; The installer of TransZarboWinITACA for Windows, made by scripts/build-windows.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.1 -DPACKAGE=<folder with the programs>
;            -DOUTFILE=<installer.exe> packaging/windows/instalar.nsi
; ZarboWin starts the converter from its own folder and reads the outcome from
; the Zarbowin.ini beside it, so the programs go into ZarboWin's folder, not
; into one of their own. The uninstaller removes only the files listed here:
; Zarbowin.ini, ZarboWin's files and the work tables stay.
; Silent, for a school's technician:  TransZarboWinITACA-instalar.exe /S /D=C:\ZarboWin
; (/D last on the line; blanks need no quotes, and "/D=..." in quotes is taken too).

Unicode true
ManifestDPIAware true
; Program Files is written only with an administrator's rights; a program
; inside it writes its Zarbowin.ini through Windows' virtual store.
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!ifndef VERSION
  !define VERSION 1.1
!endif
!ifndef PACKAGE
  !error "Falta -DPACKAGE=<carpeta con TransZarboWinITACA.exe y transzarbo.exe>"
!endif
!ifndef OUTFILE
  !define OUTFILE TransZarboWinITACA-instalar.exe
!endif

!define PRODUCT TransZarboWinITACA
!define UNINSTALLER "${PRODUCT}-desinstalar.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define STARTMENU "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=3082 ProductName "${PRODUCT}"
VIAddVersionKey /LANG=3082 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=3082 FileVersion "${VERSION}"
VIAddVersionKey /LANG=3082 FileDescription "Instalador de ${PRODUCT} en la carpeta de ZarboWin"
VIAddVersionKey /LANG=3082 LegalCopyright "${PRODUCT}"

Var Found        ; the ZarboWin folder found on this computer, or ""
Var FoundNote    ; what the folder page says about it

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Este asistente instala ${PRODUCT} ${VERSION}, el conversor de datos entre ITACA y ZarboWin, en la carpeta de ZarboWin.$\r$\n$\r$\nZarboWin abre el conversor desde su propia carpeta y lee en su Zarbowin.ini cómo ha terminado cada transformación.$\r$\n$\r$\nCierre ZarboWin antes de continuar.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_TEXT "Carpeta de ZarboWin"
!define MUI_PAGE_HEADER_SUBTEXT "Elija la carpeta donde está instalado ZarboWin."
!define MUI_DIRECTORYPAGE_TEXT_TOP "$FoundNote"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Carpeta de ZarboWin"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckChosenFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${PRODUCT} está instalado en $INSTDIR.$\r$\n$\r$\nZarboWin lo abrirá cuando elija una transformación con ITACA. También puede abrirlo desde el menú Inicio."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Spanish"

; Whether folder $R0 holds ZarboWin: its settings file or its program. Sets $R1 to 1 or "".
Function IsZarboWinFolder
  StrCpy $R1 ""
  ${If} ${FileExists} "$R0\Zarbowin.ini"
  ${OrIf} ${FileExists} "$R0\Zarbowin.exe"
    StrCpy $R1 1
  ${EndIf}
FunctionEnd

; The first folder named Zarbo... under $R2 that holds ZarboWin, into $Found.
Function SearchUnder
  FindFirst $R3 $R4 "$R2\Zarbo*"
  ${DoUntil} $R4 == ""
    StrCpy $R0 "$R2\$R4"
    ${If} ${FileExists} "$R0\*.*"
      Call IsZarboWinFolder
      ${If} $R1 == 1
        StrCpy $Found $R0
        ${Break}
      ${EndIf}
    ${EndIf}
    FindNext $R3 $R4
  ${Loop}
  FindClose $R3
FunctionEnd

Function .onInit
  StrCpy $Found ""
  ; C:\ZarboWin first, where ZarboWin installs itself, then both Program Files.
  ${ForEach} $R5 0 2 + 1
    ${If} $Found == ""
      ${If} $R5 == 0
        StrCpy $R2 "C:"
      ${ElseIf} $R5 == 1
        StrCpy $R2 $PROGRAMFILES32
      ${Else}
        StrCpy $R2 $PROGRAMFILES64
      ${EndIf}
      Call SearchUnder
    ${EndIf}
  ${Next}
  ${If} $Found != ""
    StrCpy $FoundNote "ZarboWin está instalado en $Found: el conversor se instala en esa carpeta. Si usa otra instalación de ZarboWin, elija su carpeta."
  ${Else}
    StrCpy $FoundNote "No se ha encontrado ZarboWin en C:\ZarboWin ni en Archivos de programa. Elija la carpeta donde está instalado (la que contiene Zarbowin.exe y Zarbowin.ini)."
  ${EndIf}
  ; /D=... on the command line comes first. NSIS reads it only unquoted; a
  ; quoted "/D=C:\Program Files\ZarboWin" (as Wine passes a path with blanks)
  ; would otherwise be passed over without a word.
  ${If} $INSTDIR == ""
    ${GetParameters} $R0
    ClearErrors
    ${WordFind} $R0 '"/D=' "E+1}" $R1
    ${IfNot} ${Errors}
      ${WordFind} $R1 '"' "E+1{" $R2
      ${IfNot} ${Errors}
        StrCpy $INSTDIR $R2
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $Found != ""
      StrCpy $INSTDIR $Found
    ${Else}
      StrCpy $INSTDIR "C:\ZarboWin"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function CheckChosenFolder
  StrCpy $R0 $INSTDIR
  Call IsZarboWinFolder
  ${If} $R1 != 1
    MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 \
      "En la carpeta $INSTDIR no está ZarboWin: no contiene Zarbowin.exe ni Zarbowin.ini.$\r$\n$\r$\nZarboWin solo encuentra el conversor en su propia carpeta.$\r$\n¿Quiere instalarlo aquí de todos modos?" \
      /SD IDYES IDYES keep
    Abort
    keep:
  ${EndIf}
FunctionEnd

Section "${PRODUCT}"
  SetShellVarContext all
  StrCpy $R0 $INSTDIR
  Call IsZarboWinFolder
  ${If} $R1 != 1
    DetailPrint "Aviso: en $INSTDIR no está ZarboWin (ni Zarbowin.exe ni Zarbowin.ini)."
  ${EndIf}

  SetOutPath "$INSTDIR"
  SetOverwrite on
  File "${PACKAGE}\TransZarboWinITACA.exe"
  File "${PACKAGE}\transzarbo.exe"
!if /FileExists "${PACKAGE}\ITACA.chm"
  File "${PACKAGE}\ITACA.chm"
!endif
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; For standalone use; ZarboWin starts the program itself.
  CreateDirectory "${STARTMENU}"
  CreateShortcut "${STARTMENU}\${PRODUCT}.lnk" "$INSTDIR\TransZarboWinITACA.exe" "" \
    "$INSTDIR\TransZarboWinITACA.exe" 0 SW_SHOWNORMAL "" "Exportar e importar datos entre ZarboWin e ITACA"
!if /FileExists "${PACKAGE}\ITACA.chm"
  CreateShortcut "${STARTMENU}\Ayuda de ${PRODUCT}.lnk" "$INSTDIR\ITACA.chm"
!endif
  CreateShortcut "${STARTMENU}\Desinstalar ${PRODUCT}.lnk" "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\TransZarboWinITACA.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$INSTDIR\TransZarboWinITACA.exe"
  Delete "$INSTDIR\transzarbo.exe"
!if /FileExists "${PACKAGE}\ITACA.chm"
  Delete "$INSTDIR\ITACA.chm"
!endif
  Delete "${STARTMENU}\${PRODUCT}.lnk"
  Delete "${STARTMENU}\Ayuda de ${PRODUCT}.lnk"
  Delete "${STARTMENU}\Desinstalar ${PRODUCT}.lnk"
  RMDir "${STARTMENU}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Last, so that a silent uninstall is seen to have ended when it is gone.
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when it is empty: a folder with ZarboWin in it is left alone.
  RMDir "$INSTDIR"
SectionEnd
