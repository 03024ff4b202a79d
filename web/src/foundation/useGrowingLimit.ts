// Long lists draw one page of rows and grow as their end scrolls near: a list of hundreds of
// rows, of which a dozen fit on screen, opens as fast as a short one.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { afterPaint } from './afterPaint';

export interface GrowingLimitOptions {
  /**
   * After a change of `resetKey`, only the rows that can be in view are drawn in the first frame
   * and the rest of the page right after it; until then a block of their estimated height holds
   * their place, so the scroll bar keeps its size.
   */
  firstInView?: boolean;
}

/** The first rows of a reset and the room the rest of its page is expected to take. */
export interface FirstRows {
  count: number;
  /** Height in px of the rows of the page not drawn yet. */
  restHeight: number;
}

/**
 * How many of the `page` rows of a reset to draw first so that the list's visible part is filled,
 * judged by the rows it shows now (`heights`: each drawn row's height; `gap`: the room between
 * two rows, which the place holder keeps before itself too). Null when the rows shown say
 * nothing, or when the view needs them all.
 */
export function firstRowsInView(
  view: { scrollTop: number; clientHeight: number },
  heights: readonly number[],
  gap: number,
  page: number,
): FirstRows | null {
  const shortest = Math.min(...heights);
  if (heights.length === 0 || !(shortest > 0)) return null;
  // Rows as short as the shortest drawn one leave no gap at the bottom of the view; shorter ones
  // are drawn before the frame (see useGrowingLimit).
  const count = Math.ceil((view.scrollTop + view.clientHeight) / shortest);
  if (count >= page) return null;
  const average = heights.reduce((sum, h) => sum + h, 0) / heights.length;
  return { count, restHeight: Math.round((page - count) * (average + gap) - gap) };
}

/** Measures the rows the list shows now, skipping the elements of its own mechanics. */
function measureFirstRows(list: HTMLElement | null, skip: ReadonlySet<Element | null>, page: number): FirstRows | null {
  if (!list || list.clientHeight <= 0) return null;
  const rows = [...list.children].filter((el) => !skip.has(el)) as HTMLElement[];
  if (rows.length === 0) return null;
  const heights = rows.map((r) => r.offsetHeight);
  const first = rows[0];
  const last = rows[rows.length - 1];
  const span = last.offsetTop + last.offsetHeight - first.offsetTop;
  const gap = rows.length > 1 ? Math.max(0, (span - heights.reduce((sum, h) => sum + h, 0)) / (rows.length - 1)) : 0;
  return firstRowsInView(list, heights, gap, page);
}

/**
 * How many of `total` rows to draw: `page` at first and after every change of `resetKey` (a new
 * month, filter or search), `page` more each time the sentinel after the last drawn row comes
 * within 400 px of the list's visible end. Without IntersectionObserver every row is drawn.
 * `spacerRef` and `spacerHeight`: the place holder of `firstInView` (0: none).
 */
export function useGrowingLimit(total: number, resetKey: string, page: number, options: GrowingLimitOptions = {}) {
  const canObserve = typeof IntersectionObserver !== 'undefined';
  const [state, setState] = useState<{ key: string; limit: number; restHeight: number }>({ key: resetKey, limit: page, restHeight: 0 });
  const listRef = useRef<HTMLDivElement>(null);
  const sentinelRef = useRef<HTMLDivElement>(null);
  const spacerRef = useRef<HTMLDivElement>(null);
  let current = state;
  if (canObserve && state.key !== resetKey) {
    // The rows still on screen are those of the last frame: their layout is at hand.
    const first = options.firstInView
      ? measureFirstRows(listRef.current, new Set([sentinelRef.current, spacerRef.current]), Math.min(total, page))
      : null;
    current = first
      ? { key: resetKey, limit: first.count, restHeight: first.restHeight }
      : { key: resetKey, limit: page, restHeight: 0 };
    setState(current);
  }
  const limit = !canObserve ? total : current.limit;
  const more = limit < total;
  const pending = canObserve && current.limit < page && current.restHeight > 0 && more;

  // Rows shorter than judged would leave the bottom of the view empty: the whole page then comes
  // before the frame. Reading the place holder's position costs nothing more, as the frame needs
  // this layout anyway.
  useLayoutEffect(() => {
    const list = listRef.current;
    const spacer = spacerRef.current;
    if (!pending || !list || !spacer) return;
    if (spacer.getBoundingClientRect().top < list.getBoundingClientRect().top + list.clientTop + list.clientHeight) {
      setState((s) => (s.key === resetKey && s.limit < page ? { key: s.key, limit: page, restHeight: 0 } : s));
    }
  }, [pending, resetKey, page]);

  // The rest of the first page, once the rows in view are on screen.
  useEffect(() => {
    if (!pending) return undefined;
    return afterPaint(() =>
      setState((s) => (s.key === resetKey && s.limit < page ? { key: s.key, limit: page, restHeight: 0 } : s)),
    );
  }, [pending, resetKey, page]);

  useEffect(() => {
    const sentinel = sentinelRef.current;
    if (!more || pending || !sentinel || !canObserve) return;
    const observer = new IntersectionObserver(
      (records) => {
        if (records.some((r) => r.isIntersecting)) {
          setState((s) => ({ key: s.key, limit: s.limit + page, restHeight: 0 }));
        }
      },
      { root: listRef.current, rootMargin: '400px 0px' },
    );
    observer.observe(sentinel);
    return () => observer.disconnect();
  }, [more, pending, limit, canObserve, page]);
  return { limit, more, listRef, sentinelRef, spacerRef, spacerHeight: pending ? current.restHeight : 0 };
}
