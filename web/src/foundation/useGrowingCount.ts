import { useEffect, useRef, useState } from 'react';

const SCROLLING_OVERFLOW = new Set(['auto', 'scroll']);

/** The nearest ancestor that scrolls vertically, or null for the window. */
export function scrollingAncestor(element: Element): Element | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    if (SCROLLING_OVERFLOW.has(getComputedStyle(node).overflowY)) return node;
  }
  return null;
}

export interface GrowingCountOptions {
  /** Items drawn at first. */
  first: number;
  /** Items added each time the end comes near. */
  chunk: number;
}

/**
 * How many items of a long list to draw: the first few, then a chunk more whenever the end
 * marker (`endRef`, placed after the drawn items) comes within 400 px of the visible part of its
 * scrolling box. Drawing thousands of items at once would hold the page up for seconds while
 * only a screenful is seen. A new `resetKey` starts again from the first few. Without
 * IntersectionObserver every item is drawn.
 */
export function useGrowingCount<T extends HTMLElement = HTMLDivElement>(total: number, resetKey: unknown, { first, chunk }: GrowingCountOptions) {
  const endRef = useRef<T>(null);
  const canObserve = typeof IntersectionObserver !== 'undefined';
  const [shown, setShown] = useState({ key: resetKey, count: first });
  // Reset during render, so a new key never draws the previous count first.
  if (canObserve && shown.key !== resetKey) setShown({ key: resetKey, count: first });
  const count = !canObserve ? total : Math.min(total, shown.key === resetKey ? shown.count : first);

  // A fresh observer per count: it reports at once whether the end is still in reach.
  useEffect(() => {
    const end = endRef.current;
    if (!canObserve || !end || count >= total) return;
    const observer = new IntersectionObserver(
      (records) => {
        if (!records.some((record) => record.isIntersecting)) return;
        observer.disconnect();
        setShown((current) => (current.key === resetKey ? { key: resetKey, count: current.count + chunk } : current));
      },
      { root: scrollingAncestor(end), rootMargin: '0px 0px 400px 0px' },
    );
    observer.observe(end);
    return () => observer.disconnect();
  }, [canObserve, count, total, resetKey, chunk]);

  return { count, more: count < total, endRef };
}
