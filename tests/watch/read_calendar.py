#!/usr/bin/python3
"""Reads an iCalendar file with Debian's python3-icalendar and writes what a
test checks as JSON: each event's UID, dates, summary and alarms, and every
text value of the file. A file the parser refuses ends with status 1."""
import json
import sys

import icalendar


def main(path):
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    events = []
    texts = []
    for component in calendar.walk():
        for name, value in component.property_items(recursive=False):
            texts.append(str(value.to_ical(), "utf-8") if hasattr(value, "to_ical") else str(value))
    for event in calendar.walk("VEVENT"):
        alarms = []
        for alarm in event.walk("VALARM"):
            trigger = alarm.decoded("TRIGGER")
            alarms.append({
                "action": str(alarm.get("ACTION")),
                "description": str(alarm.get("DESCRIPTION")),
                "trigger_days": trigger.days + trigger.seconds / 86400,
            })
        events.append({
            "uid": str(event.get("UID")),
            "start": event.decoded("DTSTART").isoformat(),
            "end": event.decoded("DTEND").isoformat(),
            "all_day": event.get("DTSTART").params.get("VALUE") == "DATE",
            "stamp": event.decoded("DTSTAMP").isoformat(),
            "summary": str(event.get("SUMMARY")),
            "alarms": alarms,
        })
    json.dump({"version": str(calendar.get("VERSION")), "prodid": str(calendar.get("PRODID")),
               "events": events, "texts": texts}, sys.stdout)


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except Exception as e:  # the parser's refusal, whatever its kind
        print("read_calendar: %s" % e, file=sys.stderr)
        sys.exit(1)
