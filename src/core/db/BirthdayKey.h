#pragma once

// The key the members' birthday index (IX_HYB_SHENG_RI_K) holds for a stored birthday
// (HUI_YUAN_BIAO.SHENG_RI): the text itself when it is 5 characters long (as "MM-DD") or 8
// starting with "农历 " (as "农历 MM-DD"), the forms the members window writes; '' without a
// birthday; '*' for any other text. Such a text contains a day's "MM-DD" or "农历 MM-DD" only
// when it equals one of them, so a search for a day's birthdays finds those rows by key and
// reads through the other texts ('*') alone. A statement must repeat the expression as it
// stands here for the index to serve it.
inline constexpr char Member_Birthday_Key[] =
    "CASE WHEN SHENG_RI IS NULL OR SHENG_RI = '' THEN '' "
    "WHEN CHAR_LENGTH(SHENG_RI) = 5 OR (CHAR_LENGTH(SHENG_RI) = 8 AND SHENG_RI STARTING WITH '农历 ') "
    "THEN SHENG_RI ELSE '*' END";
