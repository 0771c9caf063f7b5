#pragma once

class ShiftPage;
class OrderPage;
class MenuPage;
class FinancePage;
class PaymentPage;
class ReturnOrderPage;
class WarehousePage;
class ClientPage;

// The page controllers the actions read and drive; filled once by the core
// after every page exists. Not owned.
struct Pages
{
    ShiftPage *shiftPage = nullptr;
    OrderPage *orderPage = nullptr;
    MenuPage *menuPage = nullptr;
    FinancePage *financePage = nullptr;
    PaymentPage *paymentPage = nullptr;
    ReturnOrderPage *returnOrderPage = nullptr;
    WarehousePage *warehousePage = nullptr;
    ClientPage *clientPage = nullptr;
};
