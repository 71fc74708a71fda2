#pragma once

class Tform_sales;

// The sales window's commands that open the sale dialogs not opened elsewhere: the salesman
// box (a choice or a double click opens the whole-sale salesman picker), the manual line, the
// return and exchange window and the shipping button.
void Bind_Sale_Dialog_Commands(Tform_sales& form);
