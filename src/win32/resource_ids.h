// Identifiers of the window's resources: the icon, the manifest and the "接続先の設定" dialog with
// its fields. Shared by the resource script and the code.
#pragma once

#define IDI_MIRAVEL 1
#define IDD_ORIGINS 200
#define IDC_SITE1_ORIGIN 201
#define IDC_SITE2_ORIGIN 202
#define IDC_CA_FILE 203
#define IDC_CA_BROWSE 205
#define IDC_ORIGIN_EXAMPLE 206
