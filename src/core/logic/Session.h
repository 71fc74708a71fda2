#pragma once

#include <QString>

// The employee at the till: set by the login window, read by the rights checks, the
// settings loader and every window that records who did something.
struct Session {
    QString Current_User_Code;  // YUAN_GONG_BIAO.DAI_MA as typed at the login; empty before it
    QString Login_Time;         // server time of the login, long time format
};
