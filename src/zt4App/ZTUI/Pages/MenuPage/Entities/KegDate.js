.pragma library

// A keg's end of shelf life as a local date; "—" when no end is set (0), never the epoch's first day.
function format(seconds, withYear) {
    if (!(seconds > 0))
        return "—"
    const date = new Date(seconds * 1000)
    const day = String(date.getDate()).padStart(2, "0")
    const month = String(date.getMonth() + 1).padStart(2, "0")
    return withYear ? day + "." + month + "." + date.getFullYear() : day + "." + month
}
