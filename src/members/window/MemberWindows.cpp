/*
 * Gives the window registry a name, a kind and a factory for each member window; no window is
 * built until its factory is called.
 */
#include "members/window/MemberWindows.h"

#include "core/app/AppContext.h"
#include "members/window/Tform_import_member.h"
#include "members/window/Tform_member_photo.h"
#include "members/window/Tform_members.h"

void registerMemberWindows(AppContext& context) {
    WindowRegistry& registry = context.windows();
    registry.registerWindow(QStringLiteral("form_members"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_members(ctx); });
    // Tform_members::BitBtn_ImportClick() finds and creates the window by this name, so both must
    // match.
    registry.registerWindow(QStringLiteral("form_import_member"), WindowRegistry::Kind::Embedded,
                            [](AppContext& ctx) -> QWidget* { return new Tform_import_member(ctx); });
    // The viewer gets the prompts alone, not the whole context.
    registry.registerWindow(
        QStringLiteral("form_member_photo"), WindowRegistry::Kind::Dialog,
        [](AppContext& ctx) -> QWidget* { return new Tform_member_photo(ctx.prompts()); });
}
