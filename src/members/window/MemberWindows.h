#pragma once

class AppContext;

// Registers the members window (form_members), its batch import (form_import_member) and the
// member photo viewer (form_member_photo) with the window registry.
void registerMemberWindows(AppContext& context);
