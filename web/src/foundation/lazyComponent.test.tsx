import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { installErrorOverlay } from './ErrorOverlay';
import {
  LAZY_COMPONENTS_PRELOADED_MARK,
  lazyComponent,
  preloadLazyComponents,
  preloadLazyComponentsWhenIdle,
} from './lazyComponent';

function Greeting({ name }: { name: string }) {
  return <p>Cześć, {name}</p>;
}

/** A module fetch that the test settles by hand. */
function deferredModule() {
  let settle!: { resolve: (c: typeof Greeting) => void; reject: (e: unknown) => void };
  const fetches = vi.fn(
    () =>
      new Promise<typeof Greeting>((resolve, reject) => {
        settle = { resolve, reject };
      }),
  );
  return { fetches, settle: () => settle };
}

function overlayText(): string | null {
  return document.querySelector('.error-overlay')?.textContent ?? null;
}

beforeAll(() => {
  installErrorOverlay();
  // As the web view does: an error handed over is dispatched like an uncaught one.
  window.reportError = (error: unknown) =>
    window.dispatchEvent(new ErrorEvent('error', { error, message: (error as Error).message }));
});

afterEach(() => {
  cleanup();
  document.querySelectorAll('.error-overlay').forEach((el) => el.remove());
});

describe('lazy component', () => {
  it('draws nothing while its module is on the way, then the component with its props', async () => {
    const module = deferredModule();
    const { Component } = lazyComponent(module.fetches);
    const { container, rerender } = render(<Component name="Ala" />);
    expect(container.innerHTML).toBe('');

    await act(async () => module.settle().resolve(Greeting));
    expect(screen.getByText('Cześć, Ala')).toBeTruthy();
    rerender(<Component name="Ola" />);
    expect(screen.getByText('Cześć, Ola')).toBeTruthy();
    expect(module.fetches).toHaveBeenCalledTimes(1);
  });

  it('draws at once in the first render once preloaded, fetching the module only once', async () => {
    const module = deferredModule();
    const { Component, load } = lazyComponent(module.fetches);
    const preloading = preloadLazyComponents();
    void load();
    module.settle().resolve(Greeting);
    await preloading;

    render(<Component name="Ela" />);
    expect(screen.getByText('Cześć, Ela')).toBeTruthy();
    expect(module.fetches).toHaveBeenCalledTimes(1);
  });

  it('shows a failed fetch in the error overlay, leaves its place empty and tries again when drawn anew', async () => {
    const module = deferredModule();
    const { Component } = lazyComponent(module.fetches);
    const first = render(<Component name="Ula" />);
    await act(async () => module.settle().reject(new Error('Nie udało się wczytać modułu')));
    expect(overlayText()).toContain('Nie udało się wczytać modułu');
    expect(first.container.innerHTML).toBe('');
    first.unmount();

    render(<Component name="Ula" />);
    expect(module.fetches).toHaveBeenCalledTimes(2);
    await act(async () => module.settle().resolve(Greeting));
    expect(screen.getByText('Cześć, Ula')).toBeTruthy();
  });

  it('preloading rejects when a module cannot be fetched, and succeeds once it can', async () => {
    const fetches = vi.fn().mockRejectedValueOnce(new Error('brak pliku')).mockResolvedValue(Greeting);
    lazyComponent(fetches);
    await expect(preloadLazyComponents()).rejects.toThrow('brak pliku');
    await expect(preloadLazyComponents()).resolves.toBeUndefined();
    expect(fetches).toHaveBeenCalledTimes(2);
  });
});

describe('preloading when idle', () => {
  it('waits for the load event, the next frame and idle time', () => {
    const fetches = vi.fn().mockResolvedValue(Greeting);
    lazyComponent(fetches);
    const queued: { load?: () => void; frame?: () => void; task?: () => void; idle?: () => void } = {};
    const win = {
      document: { readyState: 'interactive' },
      addEventListener: (type: string, run: () => void) => type === 'load' && (queued.load = run),
      requestAnimationFrame: (run: () => void) => (queued.frame = run),
      setTimeout: (run: () => void) => (queued.task = run),
      requestIdleCallback: (run: () => void) => (queued.idle = run),
    } as unknown as Window;

    preloadLazyComponentsWhenIdle(win);
    for (const step of ['load', 'frame', 'task', 'idle'] as const) {
      expect(fetches).not.toHaveBeenCalled();
      queued[step]?.();
    }
    expect(fetches).toHaveBeenCalledTimes(1);
  });

  it('marks the moment every lazy component has arrived', async () => {
    performance.clearMarks(LAZY_COMPONENTS_PRELOADED_MARK);
    let arrive: (component: typeof Greeting) => void = () => undefined;
    lazyComponent(() => new Promise<typeof Greeting>((resolve) => (arrive = resolve)));
    const win = {
      document: { readyState: 'complete' },
      requestAnimationFrame: (run: () => void) => run(),
      setTimeout: (run: () => void) => run(),
    } as unknown as Window;

    preloadLazyComponentsWhenIdle(win);
    await Promise.resolve();
    expect(performance.getEntriesByName(LAZY_COMPONENTS_PRELOADED_MARK)).toHaveLength(0);
    arrive(Greeting);
    await vi.waitFor(() => expect(performance.getEntriesByName(LAZY_COMPONENTS_PRELOADED_MARK)).toHaveLength(1));
  });
});
