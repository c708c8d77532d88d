#!/usr/bin/python3
"""Holds a table the way ZarboWin does while it works: open, exclusively locked.

    hold_table.py FILE

Prints "held" once the lock is taken, then keeps it until its standard input
closes (or the process is killed). Exits 1 when the lock cannot be had.
"""
import fcntl
import sys


def main():
    with open(sys.argv[1], "rb+") as table:
        try:
            fcntl.flock(table, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError as error:
            print("cannot lock: %s" % error, flush=True)
            return 1
        print("held", flush=True)
        sys.stdin.read()
    return 0


if __name__ == "__main__":
    sys.exit(main())
