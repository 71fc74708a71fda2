#pragma once

#include "core/lists/RegisterWindow.h"

// The promo code register form_promo_codes: the codes of YOU_HUI_MA_BIAO, each taking an
// amount or a rate off from a sale amount on, with their list printout and barcode labels.
class Tform_promo_codes : public RegisterWindow {
    Q_OBJECT
public:
    explicit Tform_promo_codes(AppContext& context, QWidget* parent = nullptr);

    static RegisterSpec Spec();
};
