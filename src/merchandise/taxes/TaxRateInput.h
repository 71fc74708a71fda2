#pragma once

class QLineEdit;

// The rate input of the tax rates window and the tax-rate dialog: typed characters other than
// digits, "+", "-" and "." are dropped (editing and navigation keys pass). A pasted text is
// checked by the save (TaxStore::Rate_Is_Valid).
void Install_Rate_Key_Filter(QLineEdit* edit);
