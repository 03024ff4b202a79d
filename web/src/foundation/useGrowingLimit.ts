// Long lists draw one page of rows and grow as their end scrolls near: a list of hundreds of
// rows, of which a dozen fit on screen, opens as fast as a short one.
import { useEffect, useRef, useState } from 'react';

/**
 * How many of `total` rows to draw: `page` at first and after every change of `resetKey` (a new
 * month, filter or search), `page` more each time the sentinel after the last drawn row comes
 * within 400 px of the list's visible end. Without IntersectionObserver every row is drawn.
 */
export function useGrowingLimit(total: number, resetKey: string, page: number) {
  const canObserve = typeof IntersectionObserver !== 'undefined';
  const [state, setState] = useState({ key: resetKey, limit: page });
  const limit = !canObserve ? total : state.key === resetKey ? state.limit : page;
  if (canObserve && state.key !== resetKey) setState({ key: resetKey, limit: page });
  const listRef = useRef<HTMLDivElement>(null);
  const sentinelRef = useRef<HTMLDivElement>(null);
  const more = limit < total;
  useEffect(() => {
    const sentinel = sentinelRef.current;
    if (!more || !sentinel || !canObserve) return;
    const observer = new IntersectionObserver(
      (records) => {
        if (records.some((r) => r.isIntersecting)) {
          setState((s) => ({ key: s.key, limit: s.limit + page }));
        }
      },
      { root: listRef.current, rootMargin: '400px 0px' },
    );
    observer.observe(sentinel);
    return () => observer.disconnect();
  }, [more, limit, canObserve, page]);
  return { limit, more, listRef, sentinelRef };
}
