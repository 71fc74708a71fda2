#pragma once

class Tform_sales;

// The sales window's commands that open the sale dialogs: the edit-line button, the salesman
// box, the member buttons and card box, the manual line and the shipping button.
void Bind_Sale_Dialog_Commands(Tform_sales& form);
