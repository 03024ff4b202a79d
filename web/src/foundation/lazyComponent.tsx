// Components whose code is fetched only when first drawn (or earlier, in idle time after the
// start screen was painted), so the start-up module carries only what the first screen needs.
// Unlike React's own lazy(), a component whose module has arrived draws at once, without a
// round of suspense: once preloaded, switching to it is as immediate as to a bundled one.
import { createElement, useEffect, useReducer, type ComponentType } from 'react';
import { reportUncaughtError } from './ErrorOverlay';

export interface LazyComponent<P extends object> {
  /** Draws nothing until the module has arrived, then the component itself. */
  Component: ComponentType<P>;
  /** Fetches the module once; a failed fetch is tried again at the next call. */
  load: () => Promise<ComponentType<P>>;
}

type Loader = () => Promise<unknown>;

const loaders = new Set<Loader>();

export function lazyComponent<P extends object>(importComponent: () => Promise<ComponentType<P>>): LazyComponent<P> {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<ComponentType<P>> | null = null;

  const load = (): Promise<ComponentType<P>> => {
    if (loaded) return Promise.resolve(loaded);
    pending ??= importComponent().then(
      (component) => {
        loaded = component;
        return component;
      },
      (error: unknown) => {
        pending = null;
        throw error;
      },
    );
    return pending;
  };
  loaders.add(load);

  function Lazy(props: P) {
    const [, arrived] = useReducer((n: number) => n + 1, 0);
    useEffect(() => {
      if (loaded) return;
      let drawn = true;
      load().then(
        () => {
          if (drawn) arrived();
        },
        // A module that cannot be fetched is an error like any other the application did not
        // catch: it is shown, and the place of the component stays empty.
        reportUncaughtError,
      );
      return () => {
        drawn = false;
      };
    }, []);
    return loaded ? createElement(loaded, props) : null;
  }
  Lazy.displayName = 'LazyComponent';

  return { Component: Lazy, load };
}

/** Set once the idle preload has fetched every lazy component (the end-to-end tests wait for it). */
export const LAZY_COMPONENTS_PRELOADED_MARK = 'kestavo:lazy-components-preloaded';

/** Fetches every lazy component defined so far; rejects when one of them cannot be fetched. */
export async function preloadLazyComponents(): Promise<void> {
  await Promise.all([...loaders].map((load) => load()));
}

/**
 * After the page's load event and the next painted frame, in idle time, fetches every lazy
 * component, so none of them has to be waited for when first opened. A failure here is left to
 * the component's own fetch when it is drawn, which tries again and reports it.
 */
export function preloadLazyComponentsWhenIdle(win: Window = window): void {
  const preload = () =>
    void preloadLazyComponents().then(
      () => performance.mark(LAZY_COMPONENTS_PRELOADED_MARK),
      () => undefined,
    );
  const whenIdle = () => {
    if (typeof win.requestIdleCallback === 'function') win.requestIdleCallback(preload, { timeout: 2000 });
    else win.setTimeout(preload, 0);
  };
  // The callback of the next frame runs just before it is painted; a task queued from it runs
  // after.
  const afterPaint = () => {
    if (typeof win.requestAnimationFrame === 'function') win.requestAnimationFrame(() => win.setTimeout(whenIdle, 0));
    else win.setTimeout(whenIdle, 0);
  };
  if (win.document.readyState === 'complete') afterPaint();
  else win.addEventListener('load', afterPaint, { once: true });
}
