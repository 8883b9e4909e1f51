#pragma once

// Numeric identifiers of the language resource modules. The executables and every module's
// .rc file include this one list; no identifier is written as a bare number anywhere else.
// Plain #defines so that the resource compiler can read the file too.

// Dialogs
#define IDD_STATUS_MONITOR 102
#define IDD_ABOUT 104
#define IDD_MESSAGE 159

// Controls of the monitor window (1000 and 1127 hide it into the notification area)
#define IDC_HIDE_BUTTON 1000
#define IDC_ABOUT_BUTTON 1001
#define IDC_PRINTER_LIST 1002
#define IDC_MONITOR_TITLE 1126
#define IDC_HIDE_BUTTON_2 1127

// Controls of the about dialog
#define IDC_ABOUT_OK 1004
#define IDC_ABOUT_TEXT_1 1006
#define IDC_ABOUT_VERSION 1007
#define IDC_ABOUT_TEXT_3 1008
#define IDC_ABOUT_CLOSE 1128

// Controls of the message dialog
#define IDC_MESSAGE_TEXT 1129
#define IDC_MESSAGE_OK 1130
#define IDC_MESSAGE_CLOSE 1131
#define IDC_MESSAGE_TITLE 1133

// Icons
#define IDI_MONITOR 128
#define IDI_TRAY_NORMAL 130
#define IDI_TRAY_ERROR 155

// Menu of the notification-area icon and its commands (in its first submenu)
#define IDR_TRAY_MENU 129
#define ID_TRAY_SHOW 32771
#define ID_TRAY_OPEN_LINK 32772
#define ID_TRAY_ABOUT 32773
#define ID_TRAY_EXIT 32774
#define ID_TRAY_DEVICE_INFO 32775
#define ID_TRAY_STATUS_DIALOG 32776

// Bitmaps. Each is held once per display scale: under its identifier below for 100 % and
// under SCALED_BITMAP_ID(id, step) for 125, 150, 175 and 200 % (steps 1 to 4).
#define SCALED_BITMAP_STEP 10000
#define SCALED_BITMAP_STEPS 5
#define SCALED_BITMAP_ID(id, step) ((id) + SCALED_BITMAP_STEP * (step))
#define IDB_MONITOR_BACKGROUND 131
#define IDB_DIALOG_BACKGROUND 139
#define IDB_HIDE_BUTTON_NORMAL 152
#define IDB_HIDE_BUTTON_PRESSED 154
#define IDB_HIDE_BUTTON_HOVER 153
#define IDB_ABOUT_BUTTON_NORMAL 132
#define IDB_ABOUT_BUTTON_PRESSED 134
#define IDB_ABOUT_BUTTON_HOVER 133
#define IDB_CLOSE_BUTTON_NORMAL 158
#define IDB_CLOSE_BUTTON_PRESSED_HOVER 157
#define IDB_OK_BUTTON_NORMAL 140
#define IDB_OK_BUTTON_PRESSED 142
#define IDB_OK_BUTTON_HOVER 141
#define IDB_MESSAGE_CLOSE_BUTTON_NORMAL 145
#define IDB_MESSAGE_CLOSE_BUTTON_PRESSED_HOVER 144

// Strings
#define IDS_ABOUT_TITLE 1003
#define IDS_ABOUT_TEXT_1 1006
#define IDS_ABOUT_TEXT_2 1008
#define IDS_SUPPORT_PAGE 1011
#define IDS_STATUS_DIALOG_TITLE_SUFFIX 1014
#define IDS_PRODUCT_TITLE 1114
#define IDS_COLUMN_0 1115
#define IDS_COLUMN_1 1116
#define IDS_COLUMN_2 1118
#define IDS_MENU_SHOW 1121
#define IDS_MENU_OPEN_LINK 1122
#define IDS_MENU_EXIT 1123
#define IDS_VERSION_LABEL 1126

// Status texts
#define IDS_STATUS_CANCELLING 1007
#define IDS_STATUS_OFFLINE 1025
#define IDS_STATUS_SERVICE_CALL 1027
#define IDS_STATUS_PRINTING 1029
#define IDS_STATUS_PAUSED 1039
#define IDS_STATUS_BUSY 1041
#define IDS_STATUS_WARMING_UP 1043
#define IDS_STATUS_SLEEP 1045
#define IDS_STATUS_TONER_LOW 1047
#define IDS_STATUS_READY 1049
#define IDS_STATUS_TONER_MISSING 1051
#define IDS_STATUS_TONER_EMPTY 1053
#define IDS_STATUS_TRAY_1 1055
#define IDS_STATUS_TRAY_2 1057
#define IDS_STATUS_MANUAL_FEED 1059
#define IDS_STATUS_FRONT_COVER_OPEN 1063
#define IDS_STATUS_REAR_COVER_OPEN 1065
#define IDS_STATUS_PAPER_JAM 1081
#define IDS_STATUS_OUT_OF_PAPER 1083
#define IDS_STATUS_PAPER_SIZE_MISMATCH 1085

// The status dialog program's window (vq7100sd.exe): its template, controls, pictures and
// texts. The state pictures and gauge bars are drawn with the colour of their top-left
// pixel as transparent.
#define IDD_STATUS_DIALOG 170
#define IDC_SD_STATE_PICTURE 1200
#define IDC_SD_PRINTER_NAME 1201
#define IDC_SD_STATUS_TEXT 1202
#define IDC_SD_TONER_LABEL 1203
#define IDC_SD_TONER_GAUGE 1204
#define IDC_SD_TONER_VALUE 1205
#define IDC_SD_PAPER_LABEL 1206
#define IDC_SD_PAPER_VALUE 1207
#define IDC_SD_JOB_LABEL 1208
#define IDC_SD_JOB_VALUE 1209
#define IDC_SD_PORT_LABEL 1210
#define IDC_SD_PORT_VALUE 1211
#define IDC_SD_TRAY_LABEL 1212
#define IDC_SD_TRAY_VALUE 1213
#define IDC_SD_DONT_SHOW_AGAIN 1214
#define IDC_SD_CLOSE 1215
#define IDC_SD_CLOSE_2 1216
#define IDC_SD_TONER_FORECAST 1217
#define IDC_SD_TONER_CHART 1218
#define IDB_STATUS_DIALOG_BACKGROUND 170
#define IDB_STATE_READY 171
#define IDB_STATE_WARNING 172
#define IDB_STATE_ERROR 173
#define IDB_STATE_OFFLINE 174
#define IDB_TONER_GAUGE_TRACK 175
#define IDB_TONER_GAUGE_NORMAL 176
#define IDB_TONER_GAUGE_LOW 177
#define IDS_SD_TONER_LOW 1200
#define IDS_SD_TONER_EMPTY 1201
#define IDS_SD_NOT_KNOWN 1202
#define IDS_SD_TRAY_ATTENTION 1203
#define IDS_SD_JOB_NONE 1204
#define IDS_SD_JOB_THIS_COMPUTER 1205
#define IDS_SD_JOB_OTHER_COMPUTER 1206
#define IDS_SD_READING 1207
// What screen readers hear of the printer list and the tray icon's tooltip ("%d" the count).
#define IDS_PRINTER_LIST_NAME 1220
#define IDS_OPEN_STATUS_WINDOW 1221
#define IDS_PRINTERS_NEED_ATTENTION 1222
#define IDS_SD_FORECAST 1208
#define IDS_SD_FORECAST_PAGES 1209
#define IDS_SD_FORECAST_NONE 1210
#define IDS_SD_TONER_CHART 1211
// The module's plural rule (PluralFormOf) and the forecast's counts in each form of it, in the
// order of PluralForm: zero, one, two, few, many, other.
#define IDS_PLURAL_RULE 1223
#define IDS_SD_PAGES_ZERO 1224
#define IDS_SD_PAGES_ONE 1225
#define IDS_SD_PAGES_TWO 1226
#define IDS_SD_PAGES_FEW 1227
#define IDS_SD_PAGES_MANY 1228
#define IDS_SD_PAGES_OTHER 1229
#define IDS_SD_DAYS_ZERO 1230
#define IDS_SD_DAYS_ONE 1231
#define IDS_SD_DAYS_TWO 1232
#define IDS_SD_DAYS_FEW 1233
#define IDS_SD_DAYS_MANY 1234
#define IDS_SD_DAYS_OTHER 1235
// The toner chart's axes ("100 %", "0 %", "90 days ago", "Today"), the day its forecast
// reaches empty ("%1" the date) and its words for readings too few for a line.
#define IDS_SD_CHART_FULL 1236
#define IDS_SD_CHART_NONE_LEFT 1237
#define IDS_SD_CHART_PAST 1238
#define IDS_SD_CHART_TODAY 1239
#define IDS_SD_CHART_EMPTY_ON 1240
#define IDS_SD_CHART_TOO_FEW 1241
