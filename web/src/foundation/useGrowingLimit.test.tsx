import { act, cleanup, render } from '@testing-library/react';
import { useLayoutEffect } from 'react';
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

// A list 320 px high whose rows are 60 px high (or as their data-h says), 8 px apart.
const ROW = 60;
const GAP = 8;
const layout = { scrollTop: 0 };
const stubbed = ['offsetHeight', 'offsetTop', 'clientHeight', 'scrollTop'] as const;
const saved = new Map<string, PropertyDescriptor | undefined>();

function heightOf(el: HTMLElement): number {
  if (el.dataset.row !== undefined) return Number(el.dataset.h ?? ROW);
  return parseFloat(el.style.height) || 0;
}

function topOf(el: HTMLElement): number {
  const siblings = el.parentElement ? [...el.parentElement.children] : [];
  return siblings.slice(0, siblings.indexOf(el)).reduce((sum, x) => sum + heightOf(x as HTMLElement) + GAP, 0);
}

// Layout read while the list renders, at all, and how often it rendered.
const probe = { rendering: false, readsInRender: 0, reads: 0, commits: 0 };

function stubLayout() {
  const isList = (el: HTMLElement) => el.classList.contains('list');
  const getters: Record<(typeof stubbed)[number], (el: HTMLElement) => number> = {
    offsetHeight: heightOf,
    offsetTop: topOf,
    clientHeight: (el) => (isList(el) ? 320 : 0),
    scrollTop: (el) => (isList(el) ? layout.scrollTop : 0),
  };
  for (const name of stubbed) {
    saved.set(name, Object.getOwnPropertyDescriptor(HTMLElement.prototype, name) ?? Object.getOwnPropertyDescriptor(Element.prototype, name));
    Object.defineProperty(HTMLElement.prototype, name, {
      configurable: true,
      get(this: HTMLElement) {
        probe.reads += 1;
        if (probe.rendering) probe.readsInRender += 1;
        return getters[name](this);
      },
    });
  }
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const top = isList(this) ? 0 : topOf(this) - layout.scrollTop;
    return { top, bottom: top + heightOf(this), left: 0, right: 100, width: 100, height: heightOf(this), x: 0, y: top, toJSON: () => ({}) };
  });
}

function restoreLayout() {
  for (const name of stubbed) {
    const d = saved.get(name);
    if (d) Object.defineProperty(HTMLElement.prototype, name, d);
    else delete (HTMLElement.prototype as unknown as Record<string, unknown>)[name];
  }
}

function List({ month, total, rowHeight = ROW }: { month: string; total: number; rowHeight?: number }) {
  probe.rendering = true;
  const { limit, more, listRef, sentinelRef, spacerRef, spacerHeight } = useGrowingLimit(total, month, 20, { firstInView: true });
  probe.rendering = false;
  useLayoutEffect(() => {
    probe.commits += 1;
  });
  return (
    <div ref={listRef} className="list">
      {Array.from({ length: Math.min(limit, total) }, (_, i) => (
        <div key={`${month}:${i}`} data-row={`${month}:${i}`} data-h={rowHeight} />
      ))}
      {spacerHeight > 0 && <div ref={spacerRef} className="rest" style={{ height: spacerHeight }} />}
      {more && <div ref={sentinelRef} className="sentinel" />}
    </div>
  );
}

// The frame that draws what was rendered; the rows are measured once it is drawn.
const drawFrame = () => act(() => vi.advanceTimersByTime(300));
const rows = () => [...document.querySelectorAll<HTMLElement>('[data-row]')].map((el) => el.dataset.row);
const rest = () => document.querySelector<HTMLElement>('.rest')?.style.height ?? null;
const range = (month: string, n: number) => Array.from({ length: n }, (_, i) => `${month}:${i}`);

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal('IntersectionObserver', FakeObserver);
  layout.scrollTop = 0;
  Object.assign(probe, { rendering: false, readsInRender: 0, reads: 0, commits: 0 });
  stubLayout();
});
afterEach(() => {
  cleanup();
  restoreLayout();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.useRealTimers();
  FakeObserver.live = [];
});

describe('a long list after a reset', () => {
  it('draws the rows in view first, holds the place of the rest, then draws the whole page in order', () => {
    const { rerender } = render(<List month="a" total={200} />);
    expect(rows()).toEqual(range('a', 20));
    drawFrame();

    rerender(<List month="b" total={200} />);
    // 320 px of view over rows of 60 px: six, the last cut at the bottom.
    expect(rows()).toEqual(range('b', 6));
    // The place holder keeps a gap before itself, as a row would.
    expect(rest()).toBe(`${14 * (ROW + GAP) - GAP}px`);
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
    { name: 'a list of as many rows as fit', scrollTop: 0, total: 6, first: 6 },
  ])('draws $name whole at once', ({ scrollTop, total, first }) => {
    const { rerender } = render(<List month="a" total={200} />);
    drawFrame();
    layout.scrollTop = scrollTop;
    document.querySelector('.list')!.dispatchEvent(new Event('scroll'));
    rerender(<List month="b" total={total} />);
    expect(rows()).toEqual(range('b', first));
    expect(rest()).toBeNull();
  });

  it('draws the whole page before the frame when the new rows are shorter than those it judged by', () => {
    const { rerender } = render(<List month="a" total={200} rowHeight={200} />);
    drawFrame();
    rerender(<List month="b" total={200} rowHeight={60} />);
    expect(rows()).toEqual(range('b', 20));
    expect(rest()).toBeNull();
  });

  it('judges the first rows by the frame before, reading no layout while it renders, and draws them in one pass', () => {
    const { rerender } = render(<List month="a" total={200} />);
    drawFrame();
    layout.scrollTop = 136;
    document.querySelector('.list')!.dispatchEvent(new Event('scroll'));
    probe.commits = 0;
    rerender(<List month="b" total={200} />);
    // (136 + 320) / 60: eight rows reach the bottom of the view.
    expect(rows()).toEqual(range('b', 8));
    expect(probe.commits).toBe(1);
    act(() => vi.advanceTimersByTime(300));
    expect(rows()).toEqual(range('b', 20));
    // Back to a key shown before: a reset of its own, not the pages grown then.
    act(() => FakeObserver.live[0].report([{ isIntersecting: true }]));
    expect(rows()).toEqual(range('b', 40));
    rerender(<List month="a" total={200} />);
    drawFrame();
    rerender(<List month="b" total={200} />);
    expect(rows()).toEqual(range('b', 8));
    expect(probe.readsInRender).toBe(0);
  });

  it('reads no layout while a change is drawn, and judges the next reset by the rows of the frame after it', () => {
    const { rerender } = render(<List month="a" total={200} />);
    drawFrame();
    probe.reads = 0;
    // Rows of the same month growing taller, as a change of their entries can make them.
    rerender(<List month="a" total={201} rowHeight={100} />);
    expect(probe.reads).toBe(0);
    drawFrame();
    expect(probe.reads).toBeGreaterThan(0);
    rerender(<List month="b" total={200} rowHeight={100} />);
    // 320 px of view over rows of 100 px: four, not the six that rows of 60 px would give.
    expect(rows()).toEqual(range('b', 4));
    expect(rest()).toBe(`${16 * (100 + GAP) - GAP}px`);
  });

  it('draws a whole page after a list that showed no rows', () => {
    const { rerender } = render(<List month="a" total={0} />);
    drawFrame();
    rerender(<List month="b" total={200} />);
    expect(rows()).toEqual(range('b', 20));
  });
});

describe('firstRowsInView', () => {
  it.each([
    { view: { scrollTop: 0, clientHeight: 378 }, heights: [66, 66, 117], gap: 8, page: 20, expected: { count: 6, restHeight: 14 * 91 - 8 } },
    // The shortest row drawn decides, so a view of short rows is never left half empty.
    { view: { scrollTop: 0, clientHeight: 378 }, heights: [120, 40], gap: 0, page: 20, expected: { count: 10, restHeight: 10 * 80 } },
    { view: { scrollTop: 100, clientHeight: 378 }, heights: [66], gap: 8, page: 20, expected: { count: 8, restHeight: 12 * 74 - 8 } },
    { view: { scrollTop: 0, clientHeight: 378 }, heights: [66], gap: 8, page: 6, expected: null },
    { view: { scrollTop: 0, clientHeight: 378 }, heights: [], gap: 0, page: 20, expected: null },
    { view: { scrollTop: 0, clientHeight: 378 }, heights: [0, 0], gap: 8, page: 20, expected: null },
  ])('$view.scrollTop/$view.clientHeight px over rows $heights → $expected', ({ view, heights, gap, page, expected }) => {
    expect(firstRowsInView(view, heights, gap, page)).toEqual(expected);
  });
});
