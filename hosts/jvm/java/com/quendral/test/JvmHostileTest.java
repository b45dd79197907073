package com.quendral.test;

import com.common.InAppManager;
import com.quendral.engine.GameRenderer;
import com.quendral.engine.GameView;
import com.quendral.engine.NativeProbe;
import com.quendral.root.root;

import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.stream.Stream;

/**
 * The module's natives called the way no app should call them, in a real JVM: every native before
 * the game has started, with nulls, huge strings, extreme numbers and a profile path holding
 * U+0000; then the game started on a profile another process holds (a second VM taking its lock
 * file with {@link FileChannel#lock}) while 32 threads call the natives
 * that may be called from any thread, purchases among them. Nothing may crash, and no purchase may
 * be lost: the credits reach the profile once the other program lets go.
 *
 * <p>Usage: {@code JvmHostileTest <asset folder>}. Prints one line per failed check and a summary;
 * exits with 1 when any check failed. {@code JvmHostileTest --hold FILE} is the other process: it
 * locks the file, says "held" and keeps it until its standard input closes.
 */
public final class JvmHostileTest {
    private static final String ACTIVITY = "com/quendral/root/root";
    private static final int THREADS = 32;
    private static final int PURCHASES_PER_THREAD = 4;
    private static final int PACK_ONE_GOLD = 30000;

    private final String assetFolder;
    private final Path profile;
    private final GameView view = new GameView();
    private int checks;
    private final List<String> failures = new ArrayList<>();

    private JvmHostileTest(String assetFolder, Path profile) {
        this.assetFolder = assetFolder;
        this.profile = profile;
    }

    public static void main(String[] args) throws Exception {
        if (args.length == 2 && args[0].equals("--hold")) {
            hold(Path.of(args[1]));
            return;
        }
        if (args.length < 1) {
            System.err.println("usage: JvmHostileTest <asset folder> | --hold FILE");
            System.exit(2);
        }
        Path folder = Files.createTempDirectory("morvek-jvm-hostile-");
        int failed;
        try {
            failed = new JvmHostileTest(args[0], folder.resolve("profile.sqlite")).run();
        } finally {
            try (Stream<Path> paths = Files.walk(folder)) {
                for (Path path : paths.sorted(Comparator.reverseOrder()).toList()) {
                    Files.deleteIfExists(path);
                }
            }
        }
        System.exit(failed == 0 ? 0 : 1);
    }

    private int run() throws Exception {
        GameRenderer.loadLibrary();
        root.setElapsedTime(1_750_000_000);
        int early = callsBeforeTheStart();
        callsBeforeTheStartFromManyThreads();
        paths();
        startOnAHeldProfile(early);
        view.close();
        System.out.println("JvmHostileTest: " + checks + " checks, " + failures.size() + " failed");
        for (String failure : failures) {
            System.out.println("  failed: " + failure);
        }
        return failures.size();
    }

    /** Every native before nativeInit: ignored or held, never a crash. Returns the purchases made. */
    private int callsBeforeTheStart() {
        String huge = "\u202e\u0000\u001b[2J".repeat(1 << 16);
        GameRenderer.nativeRender();
        GameRenderer.nativeTouchesBegin(Integer.MAX_VALUE, Float.NaN, Float.POSITIVE_INFINITY);
        GameRenderer.nativeTouchesMove(Integer.MIN_VALUE, -Float.MAX_VALUE, Float.MIN_VALUE);
        GameRenderer.nativeTouchesEnd(Integer.MAX_VALUE, 0, 0);
        GameRenderer.nativeTouchesCancel(-1, Float.NEGATIVE_INFINITY, Float.NaN);
        GameRenderer.nativeKeyBack();
        GameRenderer.nativeOnPause();
        GameRenderer.nativeOnResume();
        GameRenderer.nativeInit(0, -5);
        GameRenderer.nativeInit(Integer.MIN_VALUE, Integer.MAX_VALUE);
        root.nativeOurcallFromGCM(null, null, null, null, null, null, null);
        root.nativeOurcallFromGCM(huge, huge, huge, huge, huge, huge, "GOODIE");
        root.nativeRewardUserForDownloadingOurOtherApplication();
        root.nativeRewardUserForVideoAd();
        root.nativeVideoAdFailed();
        for (int pack : new int[] {0, -1, Integer.MIN_VALUE, Integer.MAX_VALUE, 10}) {
            InAppManager.nativeUpdateGoldOrGemsOnPurchase(pack);
        }
        InAppManager.nativeUpdateGoldOrGemsOnPurchase(1); // held until the launch, then credited
        checkEquals(0, NativeProbe.profileInt(null), "no profile before the start");
        checkEquals(null, NativeProbe.profileString(huge), "no profile before the start");
        checkEquals(null, NativeProbe.storedProfileValue(null), "no profile before the start");
        checkEquals(null, NativeProbe.bridgeCall(null, null, null, null, 0, 1), "a call with nulls finds nothing");
        checkEquals(null, NativeProbe.bridgeCall(ACTIVITY, huge, huge, huge, -5, 3),
                "a call of a huge name finds nothing");
        NativeProbe.logContains(null);
        checkEquals(-1, NativeProbe.launchProfileInt(null, "total_gold"), "no profile for a null path");
        checkEquals(0L, NativeProbe.totalFrames(), "no frames before the start");
        check(NativeProbe.sceneLayers() == null || NativeProbe.sceneLayers().length == 0, "no scene before the start");
        checkEquals(null, NativeProbe.gameCall(null, null, 0), "no game call before the start");
        return 1;
    }

    /** The any-thread natives from 32 threads at once, before the start. */
    private void callsBeforeTheStartFromManyThreads() throws InterruptedException {
        runTogether(i -> {
            root.nativeOurcallFromGCM("f", "fn", "key" + i, Integer.toString(i), null, "m".repeat(100000), "GOODIE");
            NativeProbe.profileInt("total_gold");
            NativeProbe.bridgeCall(ACTIVITY, "getElapsedTime", "()I", null, 0, 50);
            InAppManager.nativeUpdateGoldOrGemsOnPurchase(-i);
        });
        check(true, "32 threads called the natives before the start");
    }

    /** Paths the app could pass by mistake: nulls, a huge one, one holding U+0000. */
    private void paths() throws IOException {
        view.setPaths(null, null);
        view.setPaths("a".repeat(1 << 20), "b".repeat(1 << 20));
        Path cut = profile.resolveSibling("cut");
        view.setPaths(assetFolder, cut + "\u0000.sqlite");
        check(NativeProbe.logContains("U+0000"), "a path holding U+0000 is refused and logged");
        // Made by a first launch: the profile exists, with nothing in it yet.
        checkEquals(0, NativeProbe.launchProfileInt(profile.toString(), "total_gold"), "a fresh profile");
        view.setPaths(assetFolder, profile.toString());
        check(!Files.exists(cut), "no profile at the path cut at U+0000");
    }

    /** The other process: holds the lock on the file until its standard input closes. */
    private static void hold(Path file) throws IOException {
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.CREATE, StandardOpenOption.WRITE)) {
            FileLock held = channel.lock();
            System.out.println(held.isValid() ? "held" : "not held");
            System.out.flush();
            while (System.in.read() >= 0) {
                // until the parent closes the pipe (or dies)
            }
        }
    }

    /** A second VM holding the profile's lock file, as another game would hold the profile. */
    private static Process holdInAnotherProcess(Path lockFile) throws IOException {
        Path java = Path.of(System.getProperty("java.home"), "bin", "java");
        Process holder = new ProcessBuilder(java.toString(), "-cp", System.getProperty("java.class.path"),
                JvmHostileTest.class.getName(), "--hold", lockFile.toString())
                .redirectError(ProcessBuilder.Redirect.INHERIT).start();
        String said = new java.io.BufferedReader(new java.io.InputStreamReader(holder.getInputStream())).readLine();
        if (!"held".equals(said)) {
            throw new IOException("the holding process said " + said);
        }
        return holder;
    }

    private void startOnAHeldProfile(int early) throws Exception {
        Process holder = holdInAnotherProcess(Path.of(profile + ".lock"));
        try {
            view.surfaceCreated(1136, 640);
            view.drawFrames(10);
            check(NativeProbe.logContains("in use by another process"), "the game says another program holds it");
            checkEquals(early * PACK_ONE_GOLD, NativeProbe.profileInt("total_gold"),
                    "the purchase made before the start is credited in this run");

            // Purchases, notifications with huge texts and probes from 32 threads while frames run.
            String hugeKey = "k\u202e".repeat(1 << 20);
            CountDownLatch drawing = new CountDownLatch(1);
            Thread renderer = new Thread(() -> {
                view.drawFrames(120);
                drawing.countDown();
            });
            renderer.start();
            runTogether(i -> {
                for (int p = 0; p < PURCHASES_PER_THREAD; ++p) {
                    InAppManager.completePurchase(1);
                }
                root.nativeOurcallFromGCM("f", "fn", i % 2 == 0 ? hugeKey : "k", "12", "t", "m", "GOODIE");
                NativeProbe.profileString("RN_KEY");
                NativeProbe.storedProfileValue("total_gold");
                NativeProbe.logContains("credit");
            });
            drawing.await();
            int credited = early + THREADS * PURCHASES_PER_THREAD;
            checkEquals(credited * PACK_ONE_GOLD, NativeProbe.profileInt("total_gold"),
                    "every purchase counts in this run");
            checkEquals(-1, NativeProbe.launchProfileInt(profile.toString(), "total_gold"),
                    "nobody else takes the profile while it is held");
            holder.getOutputStream().close();
            checkEquals(0, holder.waitFor(), "the holding process ends");
            checkEquals(credited * PACK_ONE_GOLD, NativeProbe.launchProfileInt(profile.toString(), "total_gold"),
                    "every purchase reached the profile for the launch after the holder let go");
        } finally {
            holder.destroyForcibly();
        }
    }

    private interface Work {
        void run(int thread) throws Exception;
    }

    private void runTogether(Work work) throws InterruptedException {
        CountDownLatch start = new CountDownLatch(1);
        List<Thread> threads = new ArrayList<>();
        List<Throwable> thrown = new ArrayList<>();
        for (int i = 0; i < THREADS; ++i) {
            final int index = i;
            Thread thread = new Thread(() -> {
                try {
                    start.await();
                    work.run(index);
                } catch (Throwable error) {
                    synchronized (thrown) {
                        thrown.add(error);
                    }
                }
            }, "hostile-" + i);
            threads.add(thread);
            thread.start();
        }
        start.countDown();
        for (Thread thread : threads) {
            thread.join();
        }
        check(thrown.isEmpty(), "no thread threw: " + thrown);
    }

    private void check(boolean ok, String what) {
        ++checks;
        if (!ok) {
            failures.add(what);
        }
    }

    private void checkEquals(Object expected, Object actual, String what) {
        ++checks;
        if (expected == null ? actual != null : !expected.equals(actual)) {
            failures.add(what + ": expected " + expected + ", got " + actual);
        }
    }
}
