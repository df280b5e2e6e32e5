// Resource ids of the login server.
#pragma once

#define IDD_LOGIN 100

#define IDC_LOGIN_USER 1001
#define IDC_LOGIN_PASSWORD 1002
