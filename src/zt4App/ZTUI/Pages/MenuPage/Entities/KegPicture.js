.pragma library

// The keg picture by the share left. A card shows no picture for a share out of range; the small
// label falls back to the empty keg, also for a keg of no volume.
function source(quantity, usedQuantity, label) {
    if (label && !(quantity > 0))
        return "qrc:/icons/keg-empty.svg"
    const used = quantity === 0 ? 0 : usedQuantity / quantity * 100
    const left = 100 - used
    if (left === 0)
        return "qrc:/icons/keg-empty.svg"
    if (left === 100)
        return "qrc:/icons/keg-full.svg"
    if (left > 66 && left < 100)
        return "qrc:/icons/keg-green.svg"
    if (left > 33 && left <= 66)
        return "qrc:/icons/keg-orange.svg"
    if (left > 0 && left <= 33)
        return "qrc:/icons/keg-red.svg"
    return label ? "qrc:/icons/keg-empty.svg" : ""
}
