package com.quendral.engine;

import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;

/**
 * Stands in for the app's GL view: one renderer thread that runs the renderer's natives in order,
 * as a GL view's own thread would. Every method queues its work on that thread and waits until it
 * is done, so a caller on any thread can drive the game step by step. Touch points are surface
 * pixels, y down from the top-left corner.
 */
public final class GameView implements AutoCloseable {
    /** The renderer thread's name. */
    public static final String THREAD_NAME = "GLThread";

    private final ExecutorService renderer = Executors.newSingleThreadExecutor(work -> {
        Thread thread = new Thread(work, THREAD_NAME);
        thread.setDaemon(true);
        return thread;
    });
    private int nextTouchId = 1;

    public void setPaths(String assetFolder, String profileFile) {
        run(() -> GameRenderer.nativeSetPaths(assetFolder, profileFile));
    }

    /** The surface was created (the first time) or made again after the GL context was lost. */
    public void surfaceCreated(int width, int height) {
        run(() -> GameRenderer.nativeInit(width, height));
    }

    public void drawFrames(int count) {
        run(() -> {
            for (int i = 0; i < count; ++i) {
                GameRenderer.nativeRender();
            }
        });
    }

    /** A finger down and up at one point, then one frame. */
    public void tap(float x, float y) {
        int id = nextTouchId++;
        run(() -> {
            GameRenderer.nativeTouchesBegin(id, x, y);
            GameRenderer.nativeTouchesEnd(id, x, y);
            GameRenderer.nativeRender();
        });
    }

    /** A finger moved from one point to another in `steps` moves, one frame apart, then lifted. */
    public void drag(float fromX, float fromY, float toX, float toY, int steps) {
        int id = nextTouchId++;
        int moves = Math.max(1, steps);
        run(() -> {
            GameRenderer.nativeTouchesBegin(id, fromX, fromY);
            for (int i = 1; i <= moves; ++i) {
                float t = (float) i / moves;
                GameRenderer.nativeRender();
                GameRenderer.nativeTouchesMove(id, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
            }
            GameRenderer.nativeTouchesEnd(id, toX, toY);
            GameRenderer.nativeRender();
        });
    }

    /** A finger put down and then taken away by the system (a call came in). */
    public void cancelledTouch(float x, float y) {
        int id = nextTouchId++;
        run(() -> {
            GameRenderer.nativeTouchesBegin(id, x, y);
            GameRenderer.nativeTouchesCancel(id, x, y);
            GameRenderer.nativeRender();
        });
    }

    public void pressBack() {
        run(GameRenderer::nativeKeyBack);
    }

    public void pause() {
        run(GameRenderer::nativeOnPause);
    }

    public void resume() {
        run(GameRenderer::nativeOnResume);
    }

    /** Runs the work on the renderer thread and waits for it. */
    public void run(Runnable work) {
        call(() -> {
            work.run();
            return null;
        });
    }

    /** Runs the work on the renderer thread and returns its result. */
    public <T> T call(Callable<T> work) {
        Future<T> result = renderer.submit(work);
        try {
            return result.get();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException("interrupted while the renderer thread worked", e);
        } catch (ExecutionException e) {
            throw new IllegalStateException("the renderer thread failed", e.getCause());
        }
    }

    /** Stops the renderer thread once the queued work is done. */
    @Override
    public void close() {
        renderer.shutdown();
    }
}
