import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { firstRowsInView, useGrowingLimit } from './useGrowingLimit';

class FakeObserver {
  static live: FakeObserver[] = [];
  constructor(readonly report: (records: { isIntersecting: boolean }[]) => void) {
    FakeObserver.live.push(this);
  }
  observe() {}
  disconnect() {
    FakeObserver.live = FakeObserver.live.filter((o) => o !== this);
  }
}

// A list 320 px high whose rows are 60 px high, 8 px apart.
const ROW = 60;
const GAP = 8;
const layout = { scrollTop: 0 };
const stubbed = ['offsetHeight', 'offsetTop', 'clientHeight', 'scrollTop'] as const;
const saved = new Map<string, PropertyDescriptor | undefined>();

function stubLayout() {
  const rowOf = (el: HTMLElement) => el.dataset.row !== undefined;
  const getters: Record<(typeof stubbed)[number], (el: HTMLElement) => number> = {
    offsetHeight: (el) => (rowOf(el) ? ROW : 0),
    offsetTop: (el) => (el.parentElement ? [...el.parentElement.children].indexOf(el) * (ROW + GAP) : 0),
    clientHeight: (el) => (el.classList.contains('list') ? 320 : 0),
    scrollTop: (el) => (el.classList.contains('list') ? layout.scrollTop : 0),
  };
  for (const name of stubbed) {
    saved.set(name, Object.getOwnPropertyDescriptor(HTMLElement.prototype, name) ?? Object.getOwnPropertyDescriptor(Element.prototype, name));
    Object.defineProperty(HTMLElement.prototype, name, {
      configurable: true,
      get(this: HTMLElement) {
        return getters[name](this);
      },
    });
  }
}

function restoreLayout() {
  for (const name of stubbed) {
    const d = saved.get(name);
    if (d) Object.defineProperty(HTMLElement.prototype, name, d);
    else delete (HTMLElement.prototype as unknown as Record<string, unknown>)[name];
  }
}

function List({ month, total }: { month: string; total: number }) {
  const { limit, more, listRef, sentinelRef, spacerRef, spacerHeight } = useGrowingLimit(total, month, 20, { firstInView: true });
  return (
    <div ref={listRef} className="list">
      {Array.from({ length: Math.min(limit, total) }, (_, i) => (
        <div key={`${month}:${i}`} data-row={`${month}:${i}`} />
      ))}
      {spacerHeight > 0 && <div ref={spacerRef} className="rest" style={{ height: spacerHeight }} />}
      {more && <div ref={sentinelRef} className="sentinel" />}
    </div>
  );
}

const rows = () => [...document.querySelectorAll<HTMLElement>('[data-row]')].map((el) => el.dataset.row);
const rest = () => document.querySelector<HTMLElement>('.rest')?.style.height ?? null;
const range = (month: string, n: number) => Array.from({ length: n }, (_, i) => `${month}:${i}`);

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal('IntersectionObserver', FakeObserver);
  layout.scrollTop = 0;
  stubLayout();
});
afterEach(() => {
  cleanup();
  restoreLayout();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  FakeObserver.live = [];
});

describe('a long list after a reset', () => {
  it('draws the rows in view first, holds the place of the rest, then draws the whole page in order', () => {
    const { rerender } = render(<List month="a" total={200} />);
    expect(rows()).toEqual(range('a', 20));

    rerender(<List month="b" total={200} />);
    // 320 px of view over rows of 60 px: six, the last cut at the bottom, and one for good measure.
    expect(rows()).toEqual(range('b', 7));
    // The place holder keeps a gap before itself, as a row would.
    expect(rest()).toBe(`${13 * (ROW + GAP) - GAP}px`);
    // No growing on the sentinel while the first page is not drawn whole.
    expect(FakeObserver.live).toHaveLength(0);

    act(() => vi.advanceTimersByTime(300));
    expect(rows()).toEqual(range('b', 20));
    expect(rest()).toBeNull();
    expect(FakeObserver.live).toHaveLength(1);
    act(() => FakeObserver.live[0].report([{ isIntersecting: true }]));
    expect(rows()).toEqual(range('b', 40));
  });

  it.each([
    { name: 'a list scrolled far down', scrollTop: 1000, total: 200, first: 20 },
    { name: 'a short list', scrollTop: 0, total: 5, first: 5 },
    { name: 'a list of as many rows as fit', scrollTop: 0, total: 7, first: 7 },
  ])('draws $name whole at once', ({ scrollTop, total, first }) => {
    const { rerender } = render(<List month="a" total={200} />);
    layout.scrollTop = scrollTop;
    rerender(<List month="b" total={total} />);
    expect(rows()).toEqual(range('b', first));
    expect(rest()).toBeNull();
  });

  it('draws a whole page after a list that showed no rows', () => {
    const { rerender } = render(<List month="a" total={0} />);
    rerender(<List month="b" total={200} />);
    expect(rows()).toEqual(range('b', 20));
  });
});

describe('firstRowsInView', () => {
  it.each([
    { view: { scrollTop: 0, clientHeight: 378 }, heights: [66, 66, 117], gap: 8, page: 20, expected: { count: 7, restHeight: 13 * 91 - 8 } },
    // The shortest row drawn decides, so a view of short rows is never left half empty.
    { view: { scrollTop: 0, clientHeight: 378 }, heights: [120, 40], gap: 0, page: 20, expected: { count: 11, restHeight: 9 * 80 } },
    { view: { scrollTop: 100, clientHeight: 378 }, heights: [66], gap: 8, page: 20, expected: { count: 9, restHeight: 11 * 74 - 8 } },
    { view: { scrollTop: 0, clientHeight: 378 }, heights: [66], gap: 8, page: 7, expected: null },
    { view: { scrollTop: 0, clientHeight: 378 }, heights: [], gap: 0, page: 20, expected: null },
    { view: { scrollTop: 0, clientHeight: 378 }, heights: [0, 0], gap: 8, page: 20, expected: null },
  ])('$view.scrollTop/$view.clientHeight px over rows $heights → $expected', ({ view, heights, gap, page, expected }) => {
    expect(firstRowsInView(view, heights, gap, page)).toEqual(expected);
  });
});
