// Long lists draw one page of rows and grow as their end scrolls near: a list of hundreds of
// rows, of which a dozen fit on screen, opens as fast as a short one.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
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

/** The list's view and its drawn rows as the last frame showed them. */
interface ShownRows {
  view: { scrollTop: number; clientHeight: number };
  heights: number[];
  gap: number;
}

/**
 * Measures the rows the list shows, skipping the elements of its own mechanics; at most `most`
 * of them, enough to judge a page by.
 */
function measureRows(list: HTMLElement | null, skip: ReadonlySet<Element | null>, most: number): ShownRows | null {
  if (!list || list.clientHeight <= 0) return null;
  const rows: HTMLElement[] = [];
  for (const el of list.children) {
    if (rows.length >= most) break;
    if (!skip.has(el)) rows.push(el as HTMLElement);
  }
  if (rows.length === 0) return null;
  const heights = rows.map((r) => r.offsetHeight);
  const first = rows[0];
  const last = rows[rows.length - 1];
  const span = last.offsetTop + last.offsetHeight - first.offsetTop;
  const gap = rows.length > 1 ? Math.max(0, (span - heights.reduce((sum, h) => sum + h, 0)) / (rows.length - 1)) : 0;
  return { view: { scrollTop: list.scrollTop, clientHeight: list.clientHeight }, heights, gap };
}

/** One reset of the list (a change of its key), with the first rows it draws when judged. */
interface Reset {
  key: string;
  first: FirstRows | null;
}

/**
 * How many of `total` rows to draw: `page` at first and after every change of `resetKey` (a new
 * month, filter or search), `page` more each time the sentinel after the last drawn row comes
 * within 400 px of the list's visible end. Without IntersectionObserver every row is drawn.
 * `spacerRef` and `spacerHeight`: the place holder of `firstInView` (0: none).
 */
export function useGrowingLimit(total: number, resetKey: string, page: number, options: GrowingLimitOptions = {}) {
  const canObserve = typeof IntersectionObserver !== 'undefined';
  const judge = canObserve && options.firstInView === true;
  const listRef = useRef<HTMLDivElement>(null);
  const sentinelRef = useRef<HTMLDivElement>(null);
  const spacerRef = useRef<HTMLDivElement>(null);
  // The rows of the last frame, measured once it has been drawn and followed by the list's
  // scrolling. The page is never measured while it renders, nor in a commit: a read there would
  // lay the page out inside the click that changed it, ahead of the frame's own layout.
  const shown = useRef<ShownRows | null>(null);
  const measureAfterFrame = useRef<(() => void) | null>(null);
  // Judged once per reset, by the rows on screen when it comes; a new key is taken during the
  // render, so the previous reset's rows are never drawn for it.
  const judgeReset = (): Reset => {
    const last = judge ? shown.current : null;
    const first = last ? firstRowsInView(last.view, last.heights, last.gap, Math.min(total, page)) : null;
    return { key: resetKey, first };
  };
  const [lastReset, setReset] = useState<Reset>(judgeReset);
  let reset = lastReset;
  if (lastReset.key !== resetKey) {
    reset = judgeReset();
    setReset(reset);
  }
  // Grown pages belong to the reset they were grown in; a new reset starts from its first rows.
  const [grown, setGrown] = useState<{ reset: Reset; limit: number } | null>(null);
  const current =
    grown && grown.reset === reset
      ? { limit: grown.limit, restHeight: 0 }
      : reset.first
        ? { limit: reset.first.count, restHeight: reset.first.restHeight }
        : { limit: page, restHeight: 0 };
  const limit = !canObserve ? total : current.limit;
  const more = limit < total;
  const pending = canObserve && current.limit < page && current.restHeight > 0 && more;

  // Declared before the growth below, so that its measurement comes first after a frame: the
  // rows of a reset are measured as drawn, before the rest of their page joins them.
  useEffect(() => {
    if (!judge || measureAfterFrame.current) return;
    measureAfterFrame.current = afterPaint(() => {
      measureAfterFrame.current = null;
      shown.current = measureRows(listRef.current, new Set([sentinelRef.current, spacerRef.current]), page);
    });
  });
  useEffect(
    () => () => {
      measureAfterFrame.current?.();
      measureAfterFrame.current = null;
    },
    [],
  );
  useEffect(() => {
    if (!judge) return undefined;
    const onScroll = (event: Event) => {
      const list = listRef.current;
      if (event.target === list && list && shown.current) {
        shown.current = { ...shown.current, view: { scrollTop: list.scrollTop, clientHeight: list.clientHeight } };
      }
    };
    document.addEventListener('scroll', onScroll, { capture: true, passive: true });
    return () => document.removeEventListener('scroll', onScroll, { capture: true });
  }, [judge]);

  const wholePage = useCallback(
    (g: { reset: Reset; limit: number } | null) => (g && g.reset === reset && g.limit >= page ? g : { reset, limit: page }),
    [reset, page],
  );

  // Rows shorter than judged would leave the bottom of the view empty: the whole page then comes
  // before the frame. Reading the place holder's position costs nothing more, as the frame needs
  // this layout anyway.
  useLayoutEffect(() => {
    const list = listRef.current;
    const spacer = spacerRef.current;
    if (!pending || !list || !spacer) return;
    if (spacer.getBoundingClientRect().top < list.getBoundingClientRect().top + list.clientTop + list.clientHeight) {
      setGrown(wholePage);
    }
  }, [pending, wholePage]);

  // The rest of the first page, once the rows in view are on screen.
  useEffect(() => {
    if (!pending) return undefined;
    return afterPaint(() => setGrown(wholePage));
  }, [pending, wholePage]);

  useEffect(() => {
    const sentinel = sentinelRef.current;
    if (!more || pending || !sentinel || !canObserve) return;
    const observer = new IntersectionObserver(
      (records) => {
        if (records.some((r) => r.isIntersecting)) {
          setGrown((g) => ({ reset, limit: (g && g.reset === reset ? g.limit : page) + page }));
        }
      },
      { root: listRef.current, rootMargin: '400px 0px' },
    );
    observer.observe(sentinel);
    return () => observer.disconnect();
  }, [more, pending, limit, canObserve, page, reset]);
  return { limit, more, listRef, sentinelRef, spacerRef, spacerHeight: pending ? current.restHeight : 0 };
}
