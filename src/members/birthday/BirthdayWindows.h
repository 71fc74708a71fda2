#pragma once

class AppContext;

// Registers the birthday reminder (form_birthday_remind), which Open_Birthday_Remind opens.
void registerBirthdayWindows(AppContext& context);
