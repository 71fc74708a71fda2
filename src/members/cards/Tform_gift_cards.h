#pragma once

#include "core/lists/RegisterWindow.h"

// The gift card register form_gift_cards: the cards of LI_PIN_KA_BIAO, each a number and the
// amount still on it, with their list printout and barcode labels.
class Tform_gift_cards : public RegisterWindow {
    Q_OBJECT
public:
    explicit Tform_gift_cards(AppContext& context, QWidget* parent = nullptr);

    static RegisterSpec Spec();
};
