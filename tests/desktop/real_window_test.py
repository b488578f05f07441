#!/usr/bin/env python3
"""The real-window suite: the real tovira against the demo backend on an Xvfb
screen with openbox, driven by xdotool at the points where the window shows
each control (the 440 x 700 window in English), and checked by what it shows:
screenshots read at probe points and lines of text read off them, xwininfo
for the windows. Usage: real_window_test.py --build DIR --port N [--shots DIR]
[test names]. The app is run as a user runs it: nothing in it is there
for this suite."""

import argparse
import datetime
import os
import re
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CONVERT, App, Desktop, Timeout, wait_until  # noqa: E402

ARGS = None
DESK = None

# Where things are in the window, and the boxes their texts are read from.
SKIP = (398, 25)
LOGIN_NAME, LOGIN_PASSWORD, LOGIN_BUTTON = (150, 364), (212, 457), (220, 571)
WELCOME_BOX = (30, 228, 300, 36)
HEADER_NAME_BOX = (70, 36, 220, 26)
MENU = (39, 39)
EYE, CARDS, GAMING, TAP_GAME = (138, 127), (286, 128), (334, 128), (382, 128)
ADD_MONEY = (81, 255)
AMOUNT_BOX = (30, 160, 300, 46)
CARD_PLACE_BOX = (30, 100, 260, 40)
TITLE_BOX = (56, 10, 330, 42)
BACK = (33, 33)
WALLET_HEAD = (120, 382)
WALLET_ROWS = [  # y of the row, words its page's title holds
    ("Send balance", 425, ["Send"]),
    ("Request balance", 465, ["Request"]),
    ("Saving", 505, ["saving"]),
    ("Voucher code", 545, ["Voucher"]),
    ("Deposit", 585, ["Deposit"]),
    ("Money history", 625, ["history"]),
]
FORGOT_TITLE_BOX = (60, 24, 260, 30)
FIRST_METHOD, NEXT, QUICK_25000, GALLERY = (80, 290), (260, 657), (257, 431), (217, 317)
SENT_BOX = (60, 455, 320, 34)
DONE = (220, 649)


def amount_in(text):
    """The whole number a text such as "164,405 IQD" shows, or None."""
    t = re.sub(r"[1Il]QD", " ", text)
    m = re.search(r"\d{1,3}(?:[,.]\d{3})+|\d+", t)
    return int(re.sub(r"[,.]", "", m.group(0))) if m else None


class RealWindowTest(unittest.TestCase):
    def setUp(self):
        self.app = App(DESK, ARGS.build, ARGS.port, ARGS.work, ARGS.env, ARGS.prefix).start()
        self.app.before_click = self.close_santa_note

    def santa_note_shown(self):
        """Santa's note, which comes up over the dashboard half a minute after
        it shows: its gold button where the page has none."""
        r, g, b = self.app.shot().crop(190, 442, 100, 14).mean()
        return r > 140 and g > 110 and b < 90

    def close_santa_note(self):
        # A user puts the note off before going on.
        if self.santa_note_shown():
            self.app.key("Escape")
            wait_until("Santa's note to close", lambda: not self.santa_note_shown(), 10)

    def tearDown(self):
        # What the screen showed at the end, passed or failed.
        self.save("last-" + self._testMethodName)
        self.app.stop()

    def save(self, name, image=None):
        if ARGS.shots:
            os.makedirs(ARGS.shots, exist_ok=True)
            (image or DESK.shot()).save(os.path.join(ARGS.shots, name + ".png"))

    # ---- steps a user takes
    def sign_in(self):
        a = self.app
        a.wait_text("the onboarding's Skip", (360, 10, 78, 32), "Skip", timeout=60)
        a.click(*SKIP)
        a.wait_text("the sign-in page", WELCOME_BOX, "Welcome")
        a.click(*LOGIN_NAME)
        a.type("demo")
        a.click(*LOGIN_PASSWORD)
        a.type("demo1234")
        a.click(*LOGIN_BUTTON)
        self.wait_home(timeout=60)

    def wait_home(self, timeout=30):
        self.app.wait_text("the dashboard", HEADER_NAME_BOX, "Demo User", timeout)

    def drawer_open(self, image=None):
        """The drawer in place: its header's blue reaches its far end (it
        slides in from the left), and the scrim dims the gift card beside it."""
        img = image or self.app.shot()
        r, g, b = img.crop(268, 60, 16, 20).mean()
        sr, sg, sb = img.crop(320, 360, 100, 20).mean()
        return b > 120 and r < 160 and sr < 200 and sb < 215

    def open_drawer(self):
        self.app.click(*MENU)
        wait_until("the drawer to open", self.drawer_open, 15)

    def open_wallet_group(self):
        """The group stays as it was left: opened when its first row is not there."""
        a = self.app
        if not any("send" in a.text(55, 412, 200, 26).lower() for _ in range(3)):
            a.click(*WALLET_HEAD)
        a.wait_text("the Wallet group's rows", (55, 412, 200, 26), "Send", 10)

    def back_home(self):
        self.app.click(*BACK)
        self.wait_home()

    def reveal_balance(self):
        """The balance the card shows, the eye opened first when it is closed
        (it stays as it was left); read until two readings agree."""
        a = self.app
        if "QD" not in a.text(*AMOUNT_BOX):
            a.click(*EYE)
        readings = []

        def steady():
            readings.append(amount_in(a.wait_text("the balance shown", AMOUNT_BOX, "QD", timeout=15)))
            return len(readings) > 1 and readings[-1] is not None and readings[-1] == readings[-2]

        wait_until("a steady balance", steady, 15)
        return readings[-1]

    # ---- the cases
    def test_menu_button_opens_the_drawer_while_the_santa_flies_over_it(self):
        self.sign_in()
        a = self.app

        def sleigh_at_corner():
            img = a.shot()
            corner = img.crop(0, 0, 170, 85)
            brown = 0
            d = corner.data
            for i in range(0, len(d), 3):
                if 150 < d[i] < 205 and 95 < d[i + 1] < 135 and 35 < d[i + 2] < 90:
                    brown += 1
            return img if brown > 30 else None

        # The first flight starts four seconds after the dashboard shows;
        # later ones 50 to 99 s apart.
        before = wait_until("the Santa's sleigh over the menu button", sleigh_at_corner, 150, every=0.05)
        a.click(*MENU)
        self.save("santa-before-menu-click", before)
        wait_until("the drawer to open", self.drawer_open, 15)
        self.save("drawer-opened-mid-flight")

    def test_each_wallet_row_of_the_drawer_opens_its_own_page(self):
        self.sign_in()
        a = self.app
        for label, y, words in WALLET_ROWS:
            with self.subTest(row=label):
                self.open_drawer()
                self.open_wallet_group()
                a.wait_text("the row " + label, (55, y - 13, 200, 26), label.split()[0], 10)
                a.click(100, y)
                a.wait_text("the page of " + label, TITLE_BOX, words, 15)
                self.back_home()

    def test_the_balance_cards_top_buttons_open_what_they_show(self):
        self.sign_in()
        a = self.app
        self.assertIsNotNone(self.reveal_balance())
        a.click(*CARDS)
        a.wait_text("the cards page", TITLE_BOX, "cards")
        self.back_home()
        a.click(*GAMING)
        a.wait_text("the gaming zone on the card", (60, 104, 200, 34), ["NEON", "CUP"], 15)
        a.click(392, 122)  # its close button
        a.wait_text("the balance card again", (36, 112, 120, 28), "balance", 15)
        before = a.shot().crop(20, 92, 400, 226)
        a.click(*TAP_GAME)
        wait_until("the tap game in the card's place",
                   lambda: a.shot().crop(20, 92, 400, 226).difference(before) > 0.3, 15)

    def test_a_deposit_with_a_picture_picked_in_the_file_dialog(self):
        picture = os.path.join(self.app.home, "Pictures", "receipt.png")
        os.makedirs(os.path.dirname(picture), exist_ok=True)
        DESK.run([CONVERT, "-size", "600x400", "xc:skyblue", picture])
        self.sign_in()
        a = self.app
        a.click(*ADD_MONEY)
        a.wait_text("the deposit page", TITLE_BOX, "Deposit")
        a.click(*FIRST_METHOD)
        a.click(*NEXT)
        a.wait_text("the amount step", (70, 115, 250, 26), "How much")
        a.click(*QUICK_25000)
        a.click(*NEXT)
        a.wait_text("the receipt step", (70, 115, 250, 26), "Receipt")
        a.click(*GALLERY)
        dialog = wait_until("the file dialog as a window of its own",
                            lambda: [w for w in DESK.windows() if w[0] == "Open" and w[3] > 200], 20)
        wait_until("the dialog drawn", lambda: DESK.shot().crop(dialog[0][1], dialog[0][2], 200, 40).mean()[0] > 100,
                   10)
        self.save("file-dialog-over-deposit")
        a.type(picture)
        a.key("Return")
        wait_until("the dialog to close", lambda: not [w for w in DESK.windows() if w[0] == "Open"], 20)

        def preview():
            r, g, b = a.shot().crop(180, 300, 80, 40).mean()
            return abs(r - 135) < 30 and abs(g - 206) < 30 and abs(b - 235) < 30

        wait_until("the picked picture on the receipt step", preview, 20)
        a.click(*NEXT)
        a.wait_text("the review step", (70, 115, 250, 26), "Check")
        a.click(*NEXT)
        a.wait_text("the deposit sent", SENT_BOX, "Deposit sent", 20)

    def test_a_redeemed_voucher_moves_the_home_balance_by_what_it_adds(self):
        self.sign_in()
        a = self.app
        before = self.reveal_balance()
        self.assertIsNotNone(before)
        self.save("home-balance-before-redeem")
        self.open_drawer()
        self.open_wallet_group()
        a.wait_text("the voucher row", (55, 532, 200, 26), "Voucher", 10)
        a.click(100, 545)
        a.wait_text("the voucher page", TITLE_BOX, "Voucher")
        # Found by what the page shows, as its rows move with the limits' pills.
        lx, ly, lw, lh = a.click_word("the code field under its label", "Code", dx=120, dy=45)
        a.type("TOVIRA-10")
        # Check, outlined, is read poorly: it is the left one of the two
        # buttons right under the field.
        a.click(lx + lw // 2 + 73, ly + lh // 2 + 109)
        x, y, w, h = a.find_word("what reaches the balance", "Reaches", timeout=15)
        net = amount_in(a.wait_text("the sum that reaches it", (x + w, y - 6, a.w - x - w - 10, h + 12), "QD", 15))
        self.assertIsNotNone(net)
        # Redeem, white on its gradient, is read poorly too: the right one of
        # the buttons under the breakdown's last row.
        a.click(313, y + h // 2 + 58)
        a.wait_text("the voucher's success", (60, 512, 320, 34), "Added", 20)
        a.click(*DONE)
        self.back_home()
        after = self.reveal_balance()
        self.save("home-balance-after-redeem")
        self.assertEqual(after - before, net, "the home balance moved by %s, the voucher said %s" % (
            after - before, net))

    def test_a_password_reset_takes_the_mailed_code_and_the_new_password_signs_in(self):
        a = self.app
        a.wait_text("the onboarding's Skip", (360, 10, 78, 32), "Skip", timeout=60)
        a.click(*SKIP)
        a.wait_text("the sign-in page", WELCOME_BOX, "Welcome")
        a.click_word("the forgot-password link", "Forgot")
        a.wait_text("the reset page", FORGOT_TITLE_BOX, "Forgot")
        # The address field has the focus; Enter goes on to the button, then presses it.
        a.type("demo")
        a.key("Tab")
        a.type("fresh-pass9")
        a.key("Tab")
        a.type("fresh-pass9")
        a.key("Return")
        a.key("Return")
        code = a.backend_line("the reset code mailed", r"reset code for demo@sendaro\.example: (\d{6})", 20)
        a.find_word("the code dialog", "Check", timeout=20)
        self.save("reset-code-dialog")
        a.type(code)
        a.wait_text("the sign-in page again", WELCOME_BOX, "Welcome", 20)
        a.find_word("the snack bar", "changed", timeout=10)
        self.save("reset-done")
        a.click(*LOGIN_NAME)
        a.type("demo")
        a.click(*LOGIN_PASSWORD)
        a.type("fresh-pass9")
        a.click(*LOGIN_BUTTON)
        self.wait_home(timeout=60)


def main():
    global ARGS, DESK
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--shots")
    p.add_argument("tests", nargs="*")
    ARGS = p.parse_args()
    # Stopped from outside, the screen and the programs still go.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    ARGS.work = tempfile.mkdtemp(prefix="tovira-window-")
    # The New Year look and its Santa show in December and to 10 January: out
    # of that season both programs run on a clock of faketime's in December
    # (the timers keep the real monotonic clock).
    today = datetime.date.today()
    ARGS.prefix, ARGS.env = [], {}
    if not (today.month == 12 or (today.month == 1 and today.day <= 10)):
        ARGS.prefix = ["faketime", "-f", "@%d-12-20 12:00:00" % today.year]
        ARGS.env = {"FAKETIME_DONT_FAKE_MONOTONIC": "1"}
    start = time.monotonic()
    DESK = Desktop().start()
    try:
        loader = unittest.TestLoader()
        suite = (loader.loadTestsFromNames(["__main__.RealWindowTest." + t for t in ARGS.tests])
                 if ARGS.tests else loader.loadTestsFromTestCase(RealWindowTest))
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        DESK.stop()
        shutil_rmtree(ARGS.work)
    broken = {id(t) for t, _ in result.failures + result.errors}
    failed = len(broken)
    print("window: %d passed, %d failed" % (result.testsRun - failed, failed))
    print("window: the real-window suite took %d s" % (time.monotonic() - start))
    return 0 if failed == 0 else 1


def shutil_rmtree(path):
    import shutil
    shutil.rmtree(path, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
