#pragma once

class Tform_sales;

// The help line each command button and box of the sales window writes into the status bar
// while the mouse is over it; leaving it puts the hint back.
void Install_Sales_Help_Lines(Tform_sales& form);
