package com.quendral.test;

import com.common.InAppManager;
import com.quendral.engine.GameRenderer;
import com.quendral.engine.GameView;
import com.quendral.engine.NativeProbe;
import com.quendral.root.root;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Objects;
import java.util.stream.Stream;

/**
 * The game module inside a real JVM, driven the way the app drives it: the VM loads the library,
 * the renderer thread launches the game on a fresh profile and plays frames and touches, the store
 * completes purchases from its own threads, remote notifications arrive with hostile texts, the
 * module calls a static method the activity class lacks, calls others thousands of times (run
 * with -Xcheck:jni, which reports any leaked local reference), and the app goes to the background
 * and back.
 *
 * <p>Usage: {@code JvmHostTest <asset folder> [profile file]}. Without a profile file a fresh one
 * is made in a temporary folder and removed afterwards. Prints one line per failed check and a
 * summary; exits with 1 when any check failed.
 */
public final class JvmHostTest {
    private static final String ACTIVITY = "com/quendral/root/root";
    private static final int WIDTH = 1136;
    private static final int HEIGHT = 640;
    private static final int START_CLOCK = 1_750_000_000;

    /** Non-ASCII and hostile text: emoji, accents, CJK, quotes, format directives, control characters, a path. */
    private static final String HOSTILE = "Gold \uD83C\uDFF9\uD83D\uDE00 h\u00e9ros \u4e2d\u6587 \"double\" 'single' `tick`"
            + " %n%s%d%x%% \\back\\slash\\ \ttab\r\nnewline \u0007bell \u001b[31mescape\u001b[0m \u007f"
            + " ../../etc/passwd; rm -rf / $(id) <script>alert(1)</script> \u202eright-to-left \ufeff";

    private final String assetFolder;
    private final Path profileFile;
    private final GameView view = new GameView();
    private int checks;
    private final List<String> failures = new ArrayList<>();

    private JvmHostTest(String assetFolder, Path profileFile) {
        this.assetFolder = assetFolder;
        this.profileFile = profileFile;
    }

    public static void main(String[] args) throws Exception {
        if (args.length < 1) {
            System.err.println("usage: JvmHostTest <asset folder> [profile file]");
            System.exit(2);
        }
        Path tempFolder = null;
        Path profile;
        if (args.length > 1) {
            profile = Path.of(args[1]);
            Files.deleteIfExists(profile);
        } else {
            tempFolder = Files.createTempDirectory("morvek-jvm-host-");
            profile = tempFolder.resolve("profile.sqlite");
        }
        JvmHostTest test = new JvmHostTest(args[0], profile);
        int failed;
        try {
            failed = test.run();
        } finally {
            if (tempFolder != null) {
                removeFolder(tempFolder);
            }
        }
        System.exit(failed == 0 ? 0 : 1);
    }

    private int run() {
        GameRenderer.loadLibrary();
        step("launch on a fresh profile", this::launch);
        step("frames and touches", this::play);
        step("purchases from other threads", this::purchases);
        step("remote notifications and reward notices", this::notifications);
        step("missing static methods", this::missingMethods);
        step("Java exceptions in calls", this::throwingMethods);
        step("thousands of calls", this::repeatedCalls);
        step("calls from a native thread", this::nativeThreadCalls);
        step("background and back", this::backgroundAndBack);
        view.close();
        System.out.println("JvmHostTest: " + checks + " checks, " + failures.size() + " failed");
        for (String failure : failures) {
            System.out.println("  failed: " + failure);
        }
        return failures.size();
    }

    // --- the steps ---

    private void launch() throws Exception {
        root.setElapsedTime(START_CLOCK);
        // A store may deliver a purchase before the game has started: it must be credited once
        // the first-run profile exists, not lost and not overwritten by it.
        InAppManager.completePurchaseOnStoreThread(1);
        view.setPaths(assetFolder, profileFile.toString());
        view.surfaceCreated(WIDTH, HEIGHT);

        checkEquals(1, NativeProbe.profileInt("is_userdefaults_set"), "the first-run profile is written");
        checkEquals(1, NativeProbe.profileInt("PELLIX_VERSION_NUMBER"), "PELLIX_VERSION_NUMBER is 1");
        checkEquals(1, NativeProbe.profileInt("soundkey"), "sound is on");
        checkEquals(30000, NativeProbe.profileInt("total_gold"), "the purchase made before launch is credited");
        checkEquals("1", NativeProbe.storedProfileValue("is_userdefaults_set"), "the first run is on disk");
        checkEquals(1, root.callCount("loadVistrelAds"), "launch asks for the ad panel once");
        check(root.callCount("getElapsedTime") >= 1, "launch reads the Java side's clock");
        check(last(view.call(NativeProbe::analyticsRecords)).contains("sessionStart"),
                "launch starts an analytics session");
        view.drawFrames(1);
        check(Arrays.asList(view.call(NativeProbe::sceneLayers)).contains("SplashLayer"),
                "the splash screen runs from the first frame");
    }

    private void play() {
        long before = frames();
        view.drawFrames(300);
        checkEquals(before + 300, frames(), "300 frames run");

        view.tap(WIDTH / 2f, HEIGHT / 2f);
        view.tap(10, 10);
        view.tap(WIDTH - 10, HEIGHT - 10);
        view.tap(-50, HEIGHT + 50); // outside the surface
        view.drag(100, 500, 900, 200, 10);
        view.cancelledTouch(WIDTH / 3f, HEIGHT / 3f);
        view.drawFrames(240);
        // Opens and closes whatever the back key opens on this screen.
        view.pressBack();
        view.drawFrames(30);
        view.pressBack();
        before = frames();
        view.drawFrames(60);
        checkEquals(before + 60, frames(), "the game still runs after touches and the back key");
        System.out.println("JvmHostTest: running layers " + Arrays.toString(view.call(NativeProbe::sceneLayers)));
    }

    private void purchases() throws Exception {
        // pack, from the store's own thread, gold, gems, life savers credited
        int[][] cases = {
            {8, 1, 100000, 10000, 0},
            {5, 0, 0, 10000, 0},
            {9, 1, 0, 0, 10},
            {2, 0, 90000, 0, 0},
            {7, 1, 50000, 5000, 0},
            {0, 1, 0, 0, 0},
            {10, 0, 0, 0, 0},
            {-1, 1, 0, 0, 0},
        };
        for (int[] c : cases) {
            int pack = c[0];
            int[] before = totals();
            if (c[1] == 1) {
                InAppManager.completePurchaseOnStoreThread(pack);
            } else {
                InAppManager.completePurchase(pack);
            }
            int[] after = totals();
            checkEquals(before[0] + c[2], after[0], "pack " + pack + " credits " + c[2] + " gold");
            checkEquals(before[1] + c[3], after[1], "pack " + pack + " credits " + c[3] + " gems");
            checkEquals(before[2] + c[4], after[2], "pack " + pack + " credits " + c[4] + " life savers");
        }
        checkEquals(Integer.toString(NativeProbe.profileInt("total_gold")),
                NativeProbe.storedProfileValue("total_gold"), "the credited gold is on disk");

        // Eight stores completing at once while frames run: no credit may be lost.
        int[] before = totals();
        List<Thread> stores = new ArrayList<>();
        for (int i = 0; i < 8; ++i) {
            stores.add(new Thread(() -> InAppManager.completePurchase(1), "store-" + i));
        }
        for (Thread store : stores) {
            store.start();
        }
        view.drawFrames(30);
        for (Thread store : stores) {
            store.join();
        }
        checkEquals(before[0] + 8 * 30000, totals()[0], "eight simultaneous purchases of pack 1 all count");
    }

    private void notifications() throws Exception {
        String key = "gems \u00e9\uD83D\uDC8E %s ../key";
        String longMessage = HOSTILE.repeat(200);
        sendNotification("unused", "function %n", key, "250abc", HOSTILE, longMessage, "GOODIE");
        checkEquals(250, NativeProbe.profileInt("RN_VALUE"), "GOODIE stores the leading number of the value");
        checkEquals(key, NativeProbe.profileString("RN_KEY"), "GOODIE stores the key as sent");
        checkEquals(1, NativeProbe.profileInt("RN_IS_ENABLE"), "GOODIE sets RN_IS_ENABLE");
        checkEquals(HOSTILE, NativeProbe.profileString("RN_IS_TITLE"), "GOODIE stores the hostile title as sent");
        checkEquals(longMessage, NativeProbe.profileString("RN_IS_MESSAGE"), "GOODIE stores the long message whole");
        checkEquals(HOSTILE, NativeProbe.storedProfileValue("RN_IS_TITLE"), "the title is on disk as sent");

        String[] snapshot = notificationKeys();
        sendNotification("unused", "fn", "other", "99", "t", "m", "goodie");
        sendNotification("unused", "fn", "other", "99", "t", "m", "GOODIE ");
        sendNotification(null, null, null, null, null, null, null);
        sendNotification("unused", "fn", "other", "99", "t", "m", "");
        checkEquals(Arrays.toString(snapshot), Arrays.toString(notificationKeys()),
                "other kinds (lower case, trailing space, null, empty) store nothing");

        sendNotification("", "", "k2", "not a number", null, null, "GOODIE");
        checkEquals(0, NativeProbe.profileInt("RN_VALUE"), "a value that is no number stores 0");
        checkEquals("k2", NativeProbe.profileString("RN_KEY"), "the new key is stored");
        checkEquals("", NativeProbe.profileString("RN_IS_TITLE"), "a null title is stored as empty");
        sendNotification("", "", "k3", "  -42 coins", "half \uD800 surrogate", "ok", "GOODIE");
        checkEquals(-42, NativeProbe.profileInt("RN_VALUE"), "a signed value with leading spaces reads as C does");
        checkEquals("half \uFFFD surrogate", NativeProbe.profileString("RN_IS_TITLE"),
                "a lone surrogate becomes U+FFFD");

        int[] before = totals();
        root.nativeRewardUserForDownloadingOurOtherApplication();
        root.nativeRewardUserForVideoAd();
        root.nativeVideoAdFailed();
        checkEquals(Arrays.toString(before), Arrays.toString(totals()), "the reward notices credit nothing");
        view.drawFrames(10);
    }

    private void missingMethods() {
        int callsBefore = root.calls().size();
        checkEquals("void", view.call(() -> NativeProbe.gameCall("openFacebookLink", null, 0)),
                "the game's call to the missing openFacebookLink returns");
        check(NativeProbe.logContains("openFacebookLink()V not found"), "the missing method is logged");
        checkEquals("void", view.call(() -> NativeProbe.gameCall("setApplicationIconBadgeNumber", null, 0)),
                "setApplicationIconBadgeNumber returns");
        checkEquals(callsBefore, root.calls().size(), "neither call reached the Java side");
        long before = frames();
        view.drawFrames(20);
        checkEquals(before + 20, frames(), "the game runs on after the missing method");

        // class, method, signature: none of them can be called
        String[][] missing = {
            {ACTIVITY, "openFacebookLink", "()V"},
            {ACTIVITY, "getElapsedTime", "(I)I"},
            {ACTIVITY, "getElapsedTime", "()J"},
            {ACTIVITY, "noSuchMethod", "()V"},
            {ACTIVITY, "", "()V"},
            {"com/quendral/root/Missing", "getElapsedTime", "()I"},
            {"com.quendral.root.root", "getElapsedTime", "()I"},
            {ACTIVITY, "getElapsedTime", "garbage"},
        };
        for (String[] m : missing) {
            String what = m[0] + "." + m[1] + m[2];
            checkEquals(null, NativeProbe.bridgeCall(m[0], m[1], m[2], null, 0, 100), what + " is not found");
        }
        checkEquals(callsBefore, root.calls().size(), "no lookup that failed reached the Java side");
    }

    private void throwingMethods() {
        root.setElapsedTime(START_CLOCK + 60);
        String[][] throwing = {
            {"showVistrelAds", "()Z", "false"},
            {"getElapsedTime", "()I", "0"},
            {"postOrderIdsOnUrl", "(Ljava/lang/String;)V", "void"},
        };
        for (String[] t : throwing) {
            root.failCallsTo(t[0]);
            int before = root.callCount(t[0]);
            checkEquals(t[2], NativeProbe.bridgeCall(ACTIVITY, t[0], t[1], "x", 0, 100),
                    t[0] + " throwing gives the zero of its type");
            checkEquals(before + 100, root.callCount(t[0]), t[0] + " was called each time");
        }
        root.failCallsTo("getElapsedTime");
        checkEquals("0", view.call(() -> NativeProbe.gameCall("getElapsedTime", null, 0)),
                "the game reads 0 from a clock that throws");
        root.failCallsTo(null);
        check(NativeProbe.logContains("failed on purpose"), "the exception is logged");
        checkEquals(Integer.toString(START_CLOCK + 60),
                view.call(() -> NativeProbe.gameCall("getElapsedTime", null, 0)),
                "the game reads the clock once it stops throwing");
    }

    private void repeatedCalls() {
        root.setElapsedTime(123456);
        int before = root.callCount("getElapsedTime");
        checkEquals("123456", NativeProbe.bridgeCall(ACTIVITY, "getElapsedTime", "()I", null, 0, 5000),
                "getElapsedTime 5000 times in one native call");
        checkEquals(before + 5000, root.callCount("getElapsedTime"), "every one of the 5000 calls arrived");
        checkEquals("true", NativeProbe.bridgeCall(ACTIVITY, "showVistrelAds", "()Z", null, 0, 3000),
                "showVistrelAds 3000 times");
        checkEquals("void", NativeProbe.bridgeCall(ACTIVITY, "postOrderIdsOnUrl", "(Ljava/lang/String;)V",
                HOSTILE, 0, 3000), "postOrderIdsOnUrl 3000 times");
        checkEquals(HOSTILE, root.lastOrderIds(), "the hostile text reaches Java unchanged");
        checkEquals("void", NativeProbe.bridgeCall(ACTIVITY, "setNotification", "(I)V", null, 7, 2000),
                "setNotification 2000 times");
        check(root.calls().contains("setNotification(7)"), "the int argument arrives");

        checkEquals("void", view.call(() -> NativeProbe.gameCall("postOrderIdsOnUrl", HOSTILE, 0)),
                "the game posts a typed text");
        checkEquals(HOSTILE, root.lastOrderIds(), "the game's text reaches Java unchanged");
        int shows = root.callCount("showVistrelAds");
        view.run(() -> {
            for (int i = 0; i < 2000; ++i) {
                NativeProbe.gameCall("getElapsedTime", null, 0);
                NativeProbe.gameCall("showVistrelAds", null, 0);
            }
        });
        checkEquals(shows + 2000, root.callCount("showVistrelAds"),
                "the game's own calls, 4000 in one native call on the renderer thread");
        root.clearCalls();
    }

    private void nativeThreadCalls() {
        root.setElapsedTime(654321);
        checkEquals("654321", NativeProbe.bridgeCallFromNativeThread(ACTIVITY, "getElapsedTime", "()I", null, 0,
                2000), "a native thread finds the app's class and calls it");
        checkEquals("void", NativeProbe.bridgeCallFromNativeThread(ACTIVITY, "postOrderIdsOnUrl",
                "(Ljava/lang/String;)V", HOSTILE, 0, 1000), "a native thread passes strings");
        checkEquals(HOSTILE, root.lastOrderIds(), "the native thread's text arrives unchanged");
        checkEquals(null, NativeProbe.bridgeCallFromNativeThread(ACTIVITY, "openFacebookLink", "()V", null, 0, 10),
                "a native thread sees the missing method as not found");
        boolean attachedLeft = Thread.getAllStackTraces().keySet().stream()
                .anyMatch(thread -> thread.getName().equals("morvek-native"));
        check(!attachedLeft, "threads the bridge attached are detached when they end");
    }

    private void backgroundAndBack() throws Exception {
        int launches = root.callCount("loadVistrelAds");
        long before = frames();
        view.pause();
        check(last(view.call(NativeProbe::analyticsRecords)).contains("sessionEnd"),
                "the background ends the analytics session");
        check(last(view.call(NativeProbe::audioCalls)).startsWith("pauseBackgroundMusic"),
                "the background pauses the music");
        view.drawFrames(30);
        checkEquals(before, frames(), "no frame runs in the background");

        int[] totalsBefore = totals();
        InAppManager.completePurchaseOnStoreThread(6);
        checkEquals(totalsBefore[1] + 25000, totals()[1], "a purchase completed in the background is credited");
        checkEquals(Integer.toString(totalsBefore[1] + 25000), NativeProbe.storedProfileValue("total_gems"),
                "and is on disk at once");

        // Coming back: the GL context was lost, so the surface is made again before the resume.
        view.surfaceCreated(WIDTH, HEIGHT);
        view.resume();
        checkEquals(launches, root.callCount("loadVistrelAds"), "a new surface does not launch the game again");
        check(last(view.call(NativeProbe::analyticsRecords)).contains("sessionStart"),
                "the foreground starts a new analytics session");
        view.drawFrames(60);
        checkEquals(before + 60, frames(), "frames run again after the resume");
        view.tap(WIDTH / 2f, HEIGHT / 2f);
        view.drawFrames(30);
        checkEquals(before + 91, frames(), "the game goes on");
        checkEquals(1, NativeProbe.profileInt("is_userdefaults_set"), "the profile is intact");
    }

    // --- helpers ---

    private interface Step {
        void run() throws Exception;
    }

    private void step(String name, Step body) {
        System.out.println("JvmHostTest: " + name);
        try {
            body.run();
        } catch (Exception | Error e) {
            ++checks;
            failures.add(name + ": " + e);
            System.out.println("FAIL: " + name + " threw");
            e.printStackTrace(System.out);
        }
    }

    private void check(boolean ok, String what) {
        ++checks;
        if (!ok) {
            failures.add(what);
            System.out.println("FAIL: " + what);
        }
    }

    private void checkEquals(Object expected, Object actual, String what) {
        ++checks;
        if (!Objects.equals(expected, actual)) {
            failures.add(what + ": expected " + shorten(expected) + ", got " + shorten(actual));
            System.out.println("FAIL: " + what + ": expected " + shorten(expected) + ", got " + shorten(actual));
        }
    }

    private static String shorten(Object value) {
        String text = String.valueOf(value);
        return text.length() > 200 ? text.substring(0, 200) + "... (" + text.length() + " chars)" : text;
    }

    private long frames() {
        return view.call(NativeProbe::totalFrames);
    }

    private static int[] totals() {
        return new int[] {NativeProbe.profileInt("total_gold"), NativeProbe.profileInt("total_gems"),
            NativeProbe.profileInt("life_saver_count")};
    }

    private static String[] notificationKeys() {
        return new String[] {NativeProbe.profileString("RN_VALUE"), NativeProbe.profileString("RN_KEY"),
            NativeProbe.profileString("RN_IS_ENABLE"), NativeProbe.profileString("RN_IS_TITLE"),
            NativeProbe.profileString("RN_IS_MESSAGE")};
    }

    /** Delivers a notification from a thread of its own, as the push service would. */
    private static void sendNotification(String first, String function, String key, String value, String title,
            String message, String kind) throws InterruptedException {
        Thread push = new Thread(() -> root.nativeOurcallFromGCM(first, function, key, value, title, message, kind),
                "push-service");
        push.start();
        push.join();
    }

    private static String last(String[] lines) {
        return lines.length == 0 ? "" : lines[lines.length - 1];
    }

    private static void removeFolder(Path folder) throws IOException {
        try (Stream<Path> paths = Files.walk(folder)) {
            for (Path path : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) {
                Files.deleteIfExists(path);
            }
        }
    }
}
