<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>AcquiringDialog</name>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>AuthPage</name>
    <message>
        <source>Русский</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>Телефон поддержки</source>
        <translation>Support phone</translation>
    </message>
    <message>
        <source>Обновление настроек</source>
        <translation>Updating settings</translation>
    </message>
    <message>
        <source>Обновление пользователей</source>
        <translation>Updating users</translation>
    </message>
    <message>
        <source>Обновление клиентов</source>
        <translation>Updating clients</translation>
    </message>
    <message>
        <source>Обновление смен</source>
        <translation>Updating shifts</translation>
    </message>
    <message>
        <source>Обновление транзакций</source>
        <translation>Updating transactions</translation>
    </message>
    <message>
        <source>Обновление категорий меню</source>
        <translation>Updating menu categories</translation>
    </message>
    <message>
        <source>Обновление меню</source>
        <translation>Updating the menu</translation>
    </message>
    <message>
        <source>Обновление цехов</source>
        <translation>Updating departments</translation>
    </message>
    <message>
        <source>Обновление скидок</source>
        <translation>Updating discounts</translation>
    </message>
    <message>
        <source>Обновление чеков</source>
        <translation>Updating receipts</translation>
    </message>
    <message>
        <source>Обновление статусов заказов</source>
        <translation>Updating order statuses</translation>
    </message>
    <message>
        <source>Обновление позиций заказов</source>
        <translation>Updating order items</translation>
    </message>
    <message>
        <source>Обновление уровней скидок</source>
        <translation>Updating discount levels</translation>
    </message>
    <message>
        <source>Обновление залов</source>
        <translation>Updating halls</translation>
    </message>
    <message>
        <source>Обновление столов</source>
        <translation>Updating tables</translation>
    </message>
    <message>
        <source>Обновление заказов</source>
        <translation>Updating orders</translation>
    </message>
    <message>
        <source>Обновление типов оплат</source>
        <translation>Updating payment types</translation>
    </message>
    <message>
        <source>Обновление баркодов</source>
        <translation>Updating barcodes</translation>
    </message>
    <message>
        <source>Обновление юр.лиц</source>
        <translation>Updating legal entities</translation>
    </message>
    <message>
        <source>Обновление ккт</source>
        <translation>Updating cash registers</translation>
    </message>
    <message>
        <source>Обновление принтеров</source>
        <translation>Updating printers</translation>
    </message>
    <message>
        <source>Обновление эквайрингов</source>
        <translation>Updating card terminals</translation>
    </message>
    <message>
        <source>Обновление сканеров</source>
        <translation>Updating scanners</translation>
    </message>
    <message>
        <source>Обновление типов позиций</source>
        <translation>Updating item types</translation>
    </message>
    <message>
        <source>Обновление настроек техкарты</source>
        <translation>Updating recipe settings</translation>
    </message>
    <message>
        <source>Обновление техкарты</source>
        <translation>Updating recipes</translation>
    </message>
    <message>
        <source>Обновление номенклатуры</source>
        <translation>Updating nomenclature</translation>
    </message>
    <message>
        <source>Обновление модификаторов замены</source>
        <translation>Updating replacement modifiers</translation>
    </message>
    <message>
        <source>Обновление размеров для модификаторов замены</source>
        <translation>Updating sizes of replacement modifiers</translation>
    </message>
    <message>
        <source>Обновление размеров</source>
        <translation>Updating sizes</translation>
    </message>
    <message>
        <source>Обновление подключенных модификаторов</source>
        <translation>Updating linked modifiers</translation>
    </message>
    <message>
        <source>Обновление групп модификаторов</source>
        <translation>Updating modifier groups</translation>
    </message>
    <message>
        <source>Обновление активности модификаторов для меню</source>
        <translation>Updating modifier availability for the menu</translation>
    </message>
    <message>
        <source>Обновление кранов</source>
        <translation>Updating taps</translation>
    </message>
    <message>
        <source>Обновление кег</source>
        <translation>Updating kegs</translation>
    </message>
    <message>
        <source>Обновление действий по кегам</source>
        <translation>Updating keg actions</translation>
    </message>
</context>
<context>
    <name>BlockPage</name>
    <message>
        <source>Неверный код</source>
        <translation>Wrong code</translation>
    </message>
</context>
<context>
    <name>BulkDialog</name>
    <message>
        <source>Введите корректный вес</source>
        <translation>Enter a valid weight</translation>
    </message>
    <message>
        <source>Введите вес</source>
        <translation>Enter the weight</translation>
    </message>
    <message>
        <source>Вес</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Взвесить</source>
        <translation>Weigh</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>CashBalanceDelegate</name>
    <message>
        <source>Юридическое лицо:</source>
        <translation>Legal entity:</translation>
    </message>
    <message>
        <source>Сумма в кассе, %1</source>
        <translation>Cash in the drawer, %1</translation>
    </message>
    <message>
        <source>Поле обязательно к заполнению</source>
        <translation>This field is required</translation>
    </message>
</context>
<context>
    <name>CashBalanceDialog</name>
    <message>
        <source>Фискализация</source>
        <translation>Fiscalization</translation>
    </message>
    <message>
        <source>Ваш комментарий</source>
        <translation>Your comment</translation>
    </message>
    <message>
        <source>Закрыть общую смену</source>
        <translation>Close the general shift</translation>
    </message>
    <message>
        <source>Открыть общую смену</source>
        <translation>Open the general shift</translation>
    </message>
</context>
<context>
    <name>CashBalanceModel</name>
    <message>
        <source>Нефискальные деньги</source>
        <translation>Non-fiscal money</translation>
    </message>
</context>
<context>
    <name>CashInput</name>
    <message>
        <source>Внести наличные</source>
        <translation>Deposit cash</translation>
    </message>
    <message>
        <source>Всего в кассе %1 %2</source>
        <translation>Total in the drawer %1 %2</translation>
    </message>
</context>
<context>
    <name>CauseDialog</name>
    <message>
        <source>Причина удаления</source>
        <translation>Reason for removal</translation>
    </message>
    <message>
        <source>Ошибка официанта</source>
        <translation>Waiter&apos;s mistake</translation>
    </message>
    <message>
        <source>Отказ клиента</source>
        <translation>Guest refused</translation>
    </message>
    <message>
        <source>Нет в наличии</source>
        <translation>Out of stock</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CodeInputDialog</name>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>CreateReceiptItemAction</name>
    <message>
        <source>Невозможно добавить позицию</source>
        <translation>Cannot add the item</translation>
    </message>
    <message>
        <source>Продажа разливного пива на этом терминале пока недоступна</source>
        <translation>Draught beer cannot be sold on this terminal yet</translation>
    </message>
    <message>
        <source>Маркированный товар на этом терминале пока не продаётся</source>
        <translation>Marked goods are not sold on this terminal yet</translation>
    </message>
    <message>
        <source>Нет списка техкарт</source>
        <translation>No recipe list</translation>
    </message>
    <message>
        <source>Список техкарт не загружен</source>
        <translation>The recipe list is not loaded</translation>
    </message>
    <message>
        <source>Нет окна взвешивания</source>
        <translation>No weighing dialog</translation>
    </message>
    <message>
        <source>Нет списка модификаторов</source>
        <translation>No modifier list</translation>
    </message>
    <message>
        <source>Модификаторы не загружены</source>
        <translation>Modifiers are not loaded</translation>
    </message>
</context>
<context>
    <name>DecreaseMenuAction</name>
    <message>
        <source>Внутренная ошибка приложения</source>
        <translation>Internal application error</translation>
    </message>
    <message>
        <source>Нет окна причины удаления</source>
        <translation>No removal reason dialog</translation>
    </message>
</context>
<context>
    <name>DeliveryTypeViewModel</name>
    <message>
        <source>Все доставки</source>
        <translation>All deliveries</translation>
    </message>
</context>
<context>
    <name>DialogFooter</name>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DiscountNumpadDialog</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>DiscountReadyDialog</name>
    <message>
        <source>Скидки</source>
        <translation>Discounts</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DxbxBadge</name>
    <message>
        <source>Успешно</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Продажа заблокирована</source>
        <translation>Sale blocked</translation>
    </message>
    <message>
        <source>Ожидает проверки</source>
        <translation>Awaiting check</translation>
    </message>
    <message>
        <source>Неизвестный статус</source>
        <translation>Unknown status</translation>
    </message>
</context>
<context>
    <name>EntryBackdrop</name>
    <message>
        <source>Версия приложения %1</source>
        <translation>Application version %1</translation>
    </message>
</context>
<context>
    <name>GrantedDialog</name>
    <message>
        <source>Для подтверждения доступа введите код авторизации</source>
        <translation>Enter the authorization code to confirm access</translation>
    </message>
</context>
<context>
    <name>IAction</name>
    <message>
        <source>Внутренная ошибка приложения</source>
        <translation>Internal application error</translation>
    </message>
    <message>
        <source>Недостаточно прав</source>
        <translation>Insufficient rights</translation>
    </message>
    <message>
        <source>Действие недоступно этому пользователю</source>
        <translation>This action is not available to this user</translation>
    </message>
</context>
<context>
    <name>IEditOrderAction</name>
    <message>
        <source>Внутренная ошибка приложения</source>
        <translation>Internal application error</translation>
    </message>
    <message>
        <source>Неполный ответ операции</source>
        <translation>Incomplete answer of the operation</translation>
    </message>
</context>
<context>
    <name>LanguageSelectWidget</name>
    <message>
        <source>Выбор языка</source>
        <translation>Select language</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>LoadingPage</name>
    <message>
        <source>Техническая поддержка</source>
        <translation>Technical support</translation>
    </message>
    <message>
        <source>Пожалуйста ожидайте...%1</source>
        <translation>Please wait...%1</translation>
    </message>
</context>
<context>
    <name>LoginCodeWidget</name>
    <message>
        <source>Введите код авторизации</source>
        <translation>Enter the authorization code</translation>
    </message>
    <message>
        <source>Техническая поддержка</source>
        <translation>Technical support</translation>
    </message>
    <message>
        <source>Выйти из приложения</source>
        <translation>Quit the application</translation>
    </message>
</context>
<context>
    <name>LoginDomainWidget</name>
    <message>
        <source>Введите данные для входа</source>
        <translation>Enter your sign-in details</translation>
    </message>
    <message>
        <source>Домен</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>Обязательное поле</source>
        <translation>Required field</translation>
    </message>
    <message>
        <source>Войти</source>
        <translation>Sign in</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Смены</source>
        <translation>Shifts</translation>
    </message>
    <message>
        <source>ZENTOR TERMINAL V4</source>
        <translation>ZENTOR TERMINAL V4</translation>
    </message>
    <message>
        <source>Неверный пин</source>
        <translation>Wrong PIN</translation>
    </message>
</context>
<context>
    <name>MarkirovkaBadge</name>
    <message>
        <source>Разрешено</source>
        <translation>Allowed</translation>
    </message>
    <message>
        <source>Ожидает проверки</source>
        <translation>Awaiting check</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Запрещено</source>
        <translation>Forbidden</translation>
    </message>
</context>
<context>
    <name>MenuPage</name>
    <message>
        <source>Заказ #%1</source>
        <translation>Order #%1</translation>
    </message>
    <message>
        <source>Ошибка официанта</source>
        <translation>Waiter&apos;s mistake</translation>
    </message>
    <message>
        <source>Отказ клиента</source>
        <translation>Guest refused</translation>
    </message>
    <message>
        <source>Нет в наличии</source>
        <translation>Out of stock</translation>
    </message>
    <message>
        <source>Поиск по позициям</source>
        <translation>Search items</translation>
    </message>
    <message>
        <source>Комментарий к стоп-листу</source>
        <translation>Stop list comment</translation>
    </message>
    <message>
        <source>Ваш комментарий</source>
        <translation>Your comment</translation>
    </message>
    <message>
        <source>кг</source>
        <translation>kg</translation>
    </message>
    <message>
        <source>Причина удаления</source>
        <translation>Reason for removal</translation>
    </message>
</context>
<context>
    <name>ModifierDialog</name>
    <message>
        <source>Модификаторы</source>
        <translation>Modifiers</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>NotReturnReceiptPaymentViewModel</name>
    <message>
        <source>Вернем бонусов</source>
        <translation>Bonuses to return</translation>
    </message>
    <message>
        <source>Спишем бонусов</source>
        <translation>Bonuses to spend</translation>
    </message>
</context>
<context>
    <name>OismBadge</name>
    <message>
        <source>Ожидает проверки</source>
        <translation>Awaiting check</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>OpenTableDialog</name>
    <message>
        <source>Заказов нет</source>
        <translation>No orders</translation>
    </message>
    <message>
        <source>Новый заказ</source>
        <translation>New order</translation>
    </message>
</context>
<context>
    <name>OrderDangerousOperationActionCommon</name>
    <message>
        <source>Заголовок</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Описание</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Предчек распечатан</source>
        <translation>Pre-bill printed</translation>
    </message>
    <message>
        <source>Вы можете отменить предчек и продолжить</source>
        <translation>You can cancel the pre-bill and continue</translation>
    </message>
    <message>
        <source>Чек ожидает коррекции</source>
        <translation>The receipt awaits correction</translation>
    </message>
    <message>
        <source>Вы можете продолжить</source>
        <translation>You can continue</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>OrderDelegate</name>
    <message>
        <source>Оплата прервана</source>
        <translation>Payment interrupted</translation>
    </message>
    <message>
        <source>Готово %1/%2</source>
        <translation>Ready %1/%2</translation>
    </message>
    <message>
        <source>Частично оплачен</source>
        <translation>Partly paid</translation>
    </message>
    <message>
        <source>Оплачен</source>
        <translation>Paid</translation>
    </message>
    <message>
        <source>Возвращен</source>
        <translation>Returned</translation>
    </message>
    <message>
        <source>Частично возвращен</source>
        <translation>Partly returned</translation>
    </message>
    <message>
        <source>Неизвестный статус</source>
        <translation>Unknown status</translation>
    </message>
    <message>
        <source>Статус заказа</source>
        <translation>Order status</translation>
    </message>
    <message>
        <source>Возврат</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Комментарий</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Состав</source>
        <translation>Contents</translation>
    </message>
</context>
<context>
    <name>OrderItemWidget</name>
    <message>
        <source>Не выбраны позиции</source>
        <translation>No items selected</translation>
    </message>
    <message>
        <source>Стол %1</source>
        <translation>Table %1</translation>
    </message>
    <message>
        <source>не выбран</source>
        <translation>not selected</translation>
    </message>
    <message>
        <source>Отправить в работу</source>
        <translation>Send to the kitchen</translation>
    </message>
    <message>
        <source>Скидка</source>
        <translation>Discount</translation>
    </message>
    <message>
        <source>Итого</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>К оплате</source>
        <translation>To pay</translation>
    </message>
</context>
<context>
    <name>OrderTable</name>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>OrderTableView</name>
    <message>
        <source>Свободно %1</source>
        <translation>Free %1</translation>
    </message>
    <message>
        <source>Занято %1</source>
        <translation>Taken %1</translation>
    </message>
</context>
<context>
    <name>OrderTypeWidget</name>
    <message>
        <source>Новый заказ</source>
        <translation>New order</translation>
    </message>
</context>
<context>
    <name>OrderWidget</name>
    <message>
        <source>Список заказов</source>
        <translation>Order list</translation>
    </message>
    <message>
        <source>Схема столов</source>
        <translation>Table plan</translation>
    </message>
</context>
<context>
    <name>OrdersPage</name>
    <message>
        <source>Заказы</source>
        <translation>Orders</translation>
    </message>
    <message>
        <source>В заведении</source>
        <translation>Dine-in</translation>
    </message>
    <message>
        <source>Доставка</source>
        <translation>Delivery</translation>
    </message>
</context>
<context>
    <name>PaymentClientInfoView</name>
    <message>
        <source>б.</source>
        <translation>b.</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>Скидка</source>
        <translation>Discount</translation>
    </message>
    <message>
        <source>Начислим бонусов</source>
        <translation>Bonuses to accrue</translation>
    </message>
</context>
<context>
    <name>PaymentInfoWidget</name>
    <message>
        <source>ОСН</source>
        <translation>OSN</translation>
    </message>
    <message>
        <source>УСН</source>
        <translation>USN</translation>
    </message>
    <message>
        <source>УСН &apos;доходы минус расходы&apos;</source>
        <translation>USN &apos;income minus expenses&apos;</translation>
    </message>
    <message>
        <source>ЕСН</source>
        <translation>ESN</translation>
    </message>
    <message>
        <source>ПСН</source>
        <translation>PSN</translation>
    </message>
    <message>
        <source> (%1) </source>
        <translation> (%1) </translation>
    </message>
    <message>
        <source>Все</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Электронный чек</source>
        <translation>Electronic receipt</translation>
    </message>
</context>
<context>
    <name>PaymentNumpadWidget</name>
    <message>
        <source>Сумма к оплате</source>
        <translation>Amount to pay</translation>
    </message>
    <message>
        <source>Оплатить</source>
        <translation>Pay</translation>
    </message>
    <message>
        <source>Сдача</source>
        <translation>Change</translation>
    </message>
</context>
<context>
    <name>PaymentPage</name>
    <message>
        <source>В sms сообщении</source>
        <translation>By SMS</translation>
    </message>
    <message>
        <source>На электронную почту</source>
        <translation>By e-mail</translation>
    </message>
    <message>
        <source>Заказ #%1</source>
        <translation>Order #%1</translation>
    </message>
    <message>
        <source>Гость</source>
        <translation>Guest</translation>
    </message>
    <message>
        <source>Оплата недоступна</source>
        <translation>Payment unavailable</translation>
    </message>
    <message>
        <source>Распечатать чек</source>
        <translation>Print the receipt</translation>
    </message>
    <message>
        <source>Оплатить</source>
        <translation>Pay</translation>
    </message>
    <message>
        <source>Продолжить без эквайринга</source>
        <translation>Continue without the card terminal</translation>
    </message>
    <message>
        <source>Введите код или отсканируйте
 Qr-код</source>
        <translation>Enter the code or scan
 the QR code</translation>
    </message>
    <message>
        <source>Чек не найден</source>
        <translation>Receipt not found</translation>
    </message>
    <message>
        <source>Присутствует оплаченный чек</source>
        <translation>There is a paid receipt</translation>
    </message>
    <message>
        <source>Присутствует распечатанный чек</source>
        <translation>There is a printed receipt</translation>
    </message>
</context>
<context>
    <name>PaymentQrDialog</name>
    <message>
        <source>Сумма к оплате</source>
        <translation>Amount to pay</translation>
    </message>
    <message>
        <source>Скидка</source>
        <translation>Discount</translation>
    </message>
    <message>
        <source>Начислим бонусов</source>
        <translation>Bonuses to accrue</translation>
    </message>
</context>
<context>
    <name>PaymentReceiptDetailsView</name>
    <message>
        <source>Детали заказа</source>
        <translation>Order details</translation>
    </message>
    <message>
        <source>Оплачен</source>
        <translation>Paid</translation>
    </message>
</context>
<context>
    <name>PaymentTypeDelegate</name>
    <message>
        <source>Фискализация включена</source>
        <translation>Fiscalization on</translation>
    </message>
    <message>
        <source>Фискализация выключена</source>
        <translation>Fiscalization off</translation>
    </message>
    <message>
        <source>Фискализация недоступна</source>
        <translation>Fiscalization unavailable</translation>
    </message>
</context>
<context>
    <name>PaymentTypeViewModel</name>
    <message>
        <source>Тип оплаты не выбран</source>
        <translation>No payment type selected</translation>
    </message>
    <message>
        <source>Запрещено совмещать фискальную и нефискальную операции</source>
        <translation>Fiscal and non-fiscal operations cannot be combined</translation>
    </message>
    <message>
        <source>Неверно введена сумма</source>
        <translation>Wrong amount entered</translation>
    </message>
    <message>
        <source>Сдача доступна только при наличной оплате</source>
        <translation>Change is given only for cash payments</translation>
    </message>
    <message>
        <source>Сумма безналичной оплаты превышает сумму чека</source>
        <translation>The card amount exceeds the receipt total</translation>
    </message>
    <message>
        <source>Бонусы</source>
        <translation>Bonuses</translation>
    </message>
</context>
<context>
    <name>PrintReceiptDialog</name>
    <message>
        <source>Распечатать чек?</source>
        <translation>Print the receipt?</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
</context>
<context>
    <name>PrintedCheckPayOrCancelDialog</name>
    <message>
        <source>Ожидание оплаты от клиента</source>
        <translation>Waiting for the guest&apos;s payment</translation>
    </message>
    <message>
        <source>Изменить способ оплаты</source>
        <translation>Change the payment method</translation>
    </message>
    <message>
        <source>  Подтвердить оплату  </source>
        <translation>  Confirm payment  </translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Внутренная ошибка приложения</source>
        <translation>Internal application error</translation>
    </message>
    <message>
        <source>Невозможно изменить заказ!</source>
        <translation>The order cannot be changed!</translation>
    </message>
    <message>
        <source>Закрытие диалога</source>
        <translation>Closing the dialog</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Приложение уже запущено!</source>
        <translation>The application is already running!</translation>
    </message>
    <message>
        <source>Папка данных недоступна для записи: %1</source>
        <translation>The data folder cannot be written: %1</translation>
    </message>
</context>
<context>
    <name>ReceiptDialog</name>
    <message>
        <source>Выберите вид чека</source>
        <translation>Choose the receipt type</translation>
    </message>
</context>
<context>
    <name>ReceiptItemDelegateV2</name>
    <message>
        <source>Horeca: %1</source>
        <translation>Horeca: %1</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>ReceiptItemInfoDialog</name>
    <message>
        <source>Количество: %1</source>
        <translation>Quantity: %1</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>RecipeDialog</name>
    <message>
        <source>Выберите техкарту</source>
        <translation>Choose a recipe</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>RequiredScanDialog</name>
    <message>
        <source>Отсканируйте DataMatrix, размещенный на упаковке</source>
        <translation>Scan the DataMatrix code on the package</translation>
    </message>
    <message>
        <source>Продолжить без сканирования</source>
        <translation>Continue without scanning</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>SelectKegDialog</name>
    <message>
        <source>Добавить в заказ, л</source>
        <translation>Add to the order, l</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Светлая</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Темная</source>
        <translation>Dark</translation>
    </message>
</context>
<context>
    <name>ShiftBalanceAction</name>
    <message>
        <source>Внутренная ошибка приложения</source>
        <translation>Internal application error</translation>
    </message>
    <message>
        <source>Нет окна кассового остатка</source>
        <translation>No cash balance dialog</translation>
    </message>
    <message>
        <source>Неверная сумма</source>
        <translation>Wrong amount</translation>
    </message>
    <message>
        <source>Сумма не может быть отрицательной</source>
        <translation>The amount cannot be negative</translation>
    </message>
    <message>
        <source>Смена открыта %1</source>
        <translation>Shift opened %1</translation>
    </message>
    <message>
        <source>Смена закрыта %1</source>
        <translation>Shift closed %1</translation>
    </message>
    <message>
        <source>Перейти к заказам</source>
        <translation>Go to orders</translation>
    </message>
</context>
<context>
    <name>ShiftPage</name>
    <message>
        <source>Смены</source>
        <translation>Shifts</translation>
    </message>
    <message>
        <source>X отчёт напечатан</source>
        <translation>X report printed</translation>
    </message>
    <message>
        <source>Личная смена открыта %1</source>
        <translation>Personal shift opened %1</translation>
    </message>
    <message>
        <source>Личная смена закрыта %1</source>
        <translation>Personal shift closed %1</translation>
    </message>
    <message>
        <source>Смены за последние 7 дней</source>
        <translation>Shifts of the last 7 days</translation>
    </message>
    <message>
        <source>Общая смена №%1</source>
        <translation>General shift No. %1</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Открыта %1</source>
        <translation>Opened %1</translation>
    </message>
    <message>
        <source>Новая смена</source>
        <translation>New shift</translation>
    </message>
    <message>
        <source>Личные смены</source>
        <translation>Personal shifts</translation>
    </message>
    <message>
        <source>Закрыть личную смену</source>
        <translation>Close the personal shift</translation>
    </message>
    <message>
        <source>Открыть личную смену</source>
        <translation>Open the personal shift</translation>
    </message>
    <message>
        <source>Смена еще не открыта</source>
        <translation>The shift is not open yet</translation>
    </message>
    <message>
        <source>Откройте смену на главном терминале</source>
        <translation>Open the shift on the main terminal</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>ShiftViewWidget</name>
    <message>
        <source>Общая смена №%1</source>
        <translation>General shift No. %1</translation>
    </message>
    <message>
        <source>Открытие смены</source>
        <translation>Shift opening</translation>
    </message>
    <message>
        <source>Закрытие смены</source>
        <translation>Shift closing</translation>
    </message>
    <message>
        <source>Смену открыл</source>
        <translation>Shift opened by</translation>
    </message>
    <message>
        <source>Выручка</source>
        <translation>Revenue</translation>
    </message>
    <message>
        <source>Всего чеков</source>
        <translation>Receipts in total</translation>
    </message>
    <message>
        <source>Открыто заказов</source>
        <translation>Open orders</translation>
    </message>
    <message>
        <source>Внесение</source>
        <translation>Deposit</translation>
    </message>
    <message>
        <source>Возвраты</source>
        <translation>Returns</translation>
    </message>
    <message>
        <source>Закрыть общую смену</source>
        <translation>Close the general shift</translation>
    </message>
</context>
<context>
    <name>StatsDepartmentViewModel</name>
    <message>
        <source>В заведении</source>
        <translation>Dine-in</translation>
    </message>
</context>
<context>
    <name>StatsPaymentViewModel</name>
    <message>
        <source>Наличные</source>
        <translation>Cash</translation>
    </message>
    <message>
        <source>Безналичные</source>
        <translation>Card</translation>
    </message>
</context>
<context>
    <name>StatusConnectPopup</name>
    <message>
        <source>Статус соединения с mqtt:</source>
        <translation>MQTT connection status:</translation>
    </message>
    <message>
        <source>Статус соединения с облаком:</source>
        <translation>Cloud connection status:</translation>
    </message>
    <message>
        <source>Всего несинхронизированных операций:</source>
        <translation>Unsynchronised operations in total:</translation>
    </message>
    <message>
        <source>Последняя синхронизация:</source>
        <translation>Last synchronisation:</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
</context>
<context>
    <name>StatusDialog</name>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TapKegViewModel</name>
    <message>
        <source>Не верно указан menu.id</source>
        <translation>Wrong menu.id</translation>
    </message>
</context>
<context>
    <name>TextInputDialog</name>
    <message>
        <source>Номер телефона</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Отправить</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>UiSettings</name>
    <message>
        <source>Отключение эффектов</source>
        <translation>Turn effects off</translation>
    </message>
    <message>
        <source>Выключить отображение списка заказов на экране Меню</source>
        <translation>Hide the order list on the Menu screen</translation>
    </message>
    <message>
        <source>Зимний дизайн</source>
        <translation>Winter design</translation>
    </message>
</context>
<context>
    <name>UnknownAction</name>
    <message>
        <source>Неизвестное действие</source>
        <translation>Unknown action</translation>
    </message>
    <message>
        <source>Внутренная ошибка приложения</source>
        <translation>Internal application error</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>Гость</source>
        <translation>Guest</translation>
    </message>
</context>
<context>
    <name>ZTChip</name>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>ZTPhoneInput</name>
    <message>
        <source>Телефон</source>
        <translation>Phone</translation>
    </message>
</context>
<context>
    <name>ZTTextAreaDialog</name>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>ZTTitleValueText</name>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
</context>
<context>
    <name>ZTToolBar</name>
    <message>
        <source>left</source>
        <translation>left</translation>
    </message>
    <message>
        <source>right</source>
        <translation>right</translation>
    </message>
</context>
</TS>
