#!/usr/bin/python3
"""An accessibility client for bench/window_bench.py: it listens to the events a screen reader
listens to, so that the programs on the bus send them (a bridge sends only what someone asked
for). Runs until it is terminated."""

import pyatspi

EVENTS = ["object:text-changed", "object:text-caret-moved", "object:text-selection-changed",
          "object:state-changed", "object:property-change", "object:children-changed",
          "object:visible-data-changed", "object:value-changed", "focus:", "window:"]


def heard(event):
    # Asking the source for its name costs the program a round trip, as a screen reader's
    # questions do.
    try:
        event.source.name
    except Exception:
        pass


pyatspi.Registry.registerEventListener(heard, *EVENTS)
pyatspi.Registry.start()
