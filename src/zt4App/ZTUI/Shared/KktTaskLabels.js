.pragma library

// The journal's task names, as the registers start them, in the words of the task rows.
function taskLabel(taskName) {
    switch (taskName) {
    case "OpenShift": return qsTranslate("KktTaskDelegate", "Открытие смены")
    case "CloseShift": return qsTranslate("KktTaskDelegate", "Закрытие смены")
    case "getDeviceStatus": return qsTranslate("KktTaskDelegate", "Запрос состояния ККТ")
    case "SyncDataTime": return qsTranslate("KktTaskDelegate", "Установка даты и времени")
    case "CashIn": return qsTranslate("KktTaskDelegate", "Внесение наличных")
    case "CashOut": return qsTranslate("KktTaskDelegate", "Изъятие наличных")
    case "Sell": return qsTranslate("KktTaskDelegate", "Чек прихода")
    case "SellReturn": return qsTranslate("KktTaskDelegate", "Чек возврата прихода")
    case "Buy": return qsTranslate("KktTaskDelegate", "Чек расхода")
    case "BuyReturn": return qsTranslate("KktTaskDelegate", "Чек возврата расхода")
    case "BeginMarkingCodeValidation": return qsTranslate("KktTaskDelegate", "Начать проверку КМ")
    case "GetMarkingCodeValidationStatus": return qsTranslate("KktTaskDelegate", "Получить результат проверки КМ")
    case "AcceptMarkingCode": return qsTranslate("KktTaskDelegate", "Принять реализацию КМ")
    case "DeclineMarkingCode": return qsTranslate("KktTaskDelegate", "Отказаться от реализации КМ")
    case "ClearKmBuffer": return qsTranslate("KktTaskDelegate", "Очистить таблицу проверенных КМ ФН-М")
    case "CancelMarkingCodeValidation": return qsTranslate("KktTaskDelegate", "Прервать проверку КМ")
    case "Print": return qsTranslate("KktTaskDelegate", "Нефискальная печать")
    case "LongDeviceStatus": return qsTranslate("KktTaskDelegate", "Получение информации о кассе")
    case "GetFDOExchangeStatus": return qsTranslate("KktTaskDelegate", "Получение информации об ОФД")
    case "GetTableData": return qsTranslate("KktTaskDelegate", "Получение информации о ФН")
    }
    return taskName
}

// The answer is shown once its JSON text says more than an empty text or an empty object.
function hasAnswer(answer) {
    const json = JSON.stringify(answer)
    return json !== undefined && json.length > 4
}
