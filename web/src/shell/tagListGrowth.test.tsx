// Long tag lists: reading, normalising and showing them must grow about linearly with the
// number of tags. Time is no fair judge in a test, so the work is counted instead: every
// element an array method visits or searches, every comparison of a sort, every step of an
// array iterator and every name lowered for comparison is one step.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetWriteGuard } from '../foundation/writeGuard';
import { FIRST_TAG_CARDS, TAG_CARDS_CHUNK } from '../tags/TagManager';
import { FIRST_TAG_OPTIONS } from '../tags/TagMultiSelect';
import { FIRST_TAG_CHIPS, TAG_CHIPS_CHUNK } from '../tags/TagChips';
import { FIRST_LEGEND_ROWS, LEGEND_ROWS_CHUNK } from '../foundation/PieChartWithLegend';
import { DEFAULT_TAGS } from '../tags/tagModel';
import { AppShell } from './AppShell';
vi.mock('react-chartjs-2', () => import('../foundation/chartDoubles'));

// The dialog host is left out: nothing here answers a dialog.
vi.mock('../foundation/DialogHost', () => ({ DialogHost: () => null }));

function renderApp() {
  return render(
    <AppShell
      activeAccountId="default"
      onSwitchAccount={() => {}}
      disableEntryAnimation={false}
      sidebarExpanded={false}
      setSidebarExpanded={() => {}}
    />,
  );
}

function openTagPage() {
  fireEvent.click(within(document.querySelector('aside.sidebar') as HTMLElement).getByRole('button', { name: 'Kategorie' }));
}

type AnyArray = unknown[];
type Callback = (...args: unknown[]) => unknown;

const VISITING = ['some', 'every', 'find', 'findIndex', 'findLast', 'findLastIndex', 'filter', 'map', 'forEach', 'reduce', 'flatMap'] as const;
const SEARCHING = ['indexOf', 'lastIndexOf', 'includes'] as const;

/** Runs `work` and returns how many steps it took. */
function countSteps(work: () => void): number {
  let steps = 0;
  const proto = Array.prototype as unknown as Record<string | symbol, Callback>;
  const saved = new Map<string | symbol, Callback>();
  const patch = (name: string | symbol, wrap: (original: Callback) => Callback) => {
    saved.set(name, proto[name]);
    proto[name] = wrap(proto[name]);
  };
  for (const name of VISITING) {
    patch(name, (original) =>
      function (this: AnyArray, ...args: unknown[]) {
        const [callback, ...rest] = args;
        if (typeof callback !== 'function') return original.call(this, ...args);
        const counted = (...callArgs: unknown[]) => {
          steps++;
          return (callback as Callback)(...callArgs);
        };
        return original.call(this, counted, ...rest);
      },
    );
  }
  for (const name of SEARCHING) {
    patch(name, (original) =>
      function (this: AnyArray, ...args: unknown[]) {
        const result = original.apply(this, args);
        const found = name === 'includes' ? (result ? 1 : -1) : (result as number);
        steps += found >= 0 && name === 'indexOf' ? found + 1 : this.length;
        return result;
      },
    );
  }
  patch('sort', (original) =>
    function (this: AnyArray, ...args: unknown[]) {
      const [compare] = args;
      if (typeof compare !== 'function') {
        steps += Math.ceil(this.length * Math.log2(this.length + 1));
        return original.call(this);
      }
      return original.call(this, (...callArgs: unknown[]) => {
        steps++;
        return (compare as Callback)(...callArgs);
      });
    },
  );
  patch(Symbol.iterator, (original) =>
    function (this: AnyArray) {
      const iterator = original.call(this) as Iterator<unknown>;
      return {
        next: () => {
          steps++;
          return iterator.next();
        },
        [Symbol.iterator]() {
          return this;
        },
      };
    },
  );
  const lower = String.prototype.toLocaleLowerCase;
  String.prototype.toLocaleLowerCase = function (this: string, ...args: Parameters<typeof lower>) {
    steps++;
    return lower.apply(this, args);
  };
  try {
    work();
  } finally {
    for (const [name, original] of saved) proto[name] = original;
    String.prototype.toLocaleLowerCase = lower;
  }
  return steps;
}

// Stands in for the page's scroll observation: the end of a long list is never reached unless
// a test says so.
class FakeObserver {
  static live: FakeObserver[] = [];
  target: Element | null = null;
  constructor(private readonly report: (records: { isIntersecting: boolean }[]) => void) {}
  observe(target: Element) {
    this.target = target;
    FakeObserver.live.push(this);
  }
  disconnect() {
    FakeObserver.live = FakeObserver.live.filter((o) => o !== this);
  }
  static reachEnd(css?: string) {
    const observer = css ? FakeObserver.live.find((o) => o.target?.matches(css))! : FakeObserver.live[FakeObserver.live.length - 1];
    act(() => observer.report([{ isIntersecting: true }]));
  }
}

function today(): string {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

const userTagName = (i: number) => `Kategoria ${String(i).padStart(5, '0')}`;

/** Stores `count` user tags (some colours in CSS forms) and 40 tagged entries of this month. */
function storeBudget(count: number) {
  const tags = [
    ...DEFAULT_TAGS,
    ...Array.from({ length: count }, (_, i) => ({
      name: userTagName(i),
      color: i % 3 === 0 ? `rgb(${i % 256}, 10, 20)` : i % 3 === 1 ? 'teal' : '#12ab34',
    })),
  ];
  const entries = Array.from({ length: 40 }, (_, i) => ({
    id: i + 1,
    amount: 10 + i,
    desc: `Wpis ${i}`,
    date: today(),
    type: i % 4 === 0 ? 'income' : 'expense',
    tags: [userTagName(i % count), 'Dom'],
  }));
  window.localStorage.setItem('kstv.tags', JSON.stringify(tags));
  window.localStorage.setItem('kstv.txs', JSON.stringify(entries));
}

/** Reads and normalises the stored list, shows the budget view with its chips, opens the tag picker, then the tag page. */
function showEverything() {
  renderApp();
  const form = document.querySelector<HTMLElement>('.entry-form-card')!;
  fireEvent.click(within(form).getByRole('button', { name: 'Wybierz kategorię' }));
  openTagPage();
}

beforeEach(() => {
  window.localStorage.clear();
  resetWriteGuard();
  vi.stubGlobal('IntersectionObserver', FakeObserver);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  FakeObserver.live = [];
});

describe('a long tag list', () => {
  it('is read, normalised and shown with work that grows about linearly', () => {
    const stepsFor = (count: number) => {
      storeBudget(count);
      const steps = countSteps(showEverything);
      cleanup();
      window.localStorage.clear();
      return steps;
    };
    stepsFor(400); // the first run also loads what every later one shares
    const [small, medium, large] = [400, 800, 1600].map(stepsFor);
    // Steps = fixed + a·n + b·n². What is drawn does not depend on n and cancels in the
    // differences; the work per added tag then rises with n only through b.
    const perTagSmall = (medium - small) / 400;
    const perTagLarge = (large - medium) / 800;
    const quadratic = (perTagLarge - perTagSmall) / (1600 - 400);
    expect(perTagSmall).toBeGreaterThan(0);
    // Scanning even a hundredth of the list for every tag would make b at least 0.01.
    expect(quadratic).toBeLessThan(0.01);
  }, 60_000);

  it('draws the first cards of the tag page and more as its end comes near', () => {
    storeBudget(150);
    renderApp();
    openTagPage();
    const cards = () => document.querySelectorAll('.tag-card').length;
    expect(cards()).toBe(FIRST_TAG_CARDS);
    FakeObserver.reachEnd();
    expect(cards()).toBe(FIRST_TAG_CARDS + TAG_CARDS_CHUNK);
    while (FakeObserver.live.length > 0) FakeObserver.reachEnd();
    expect(cards()).toBe(DEFAULT_TAGS.length + 150);
    // A move near the end works on the whole list, not on the cards drawn.
    const last = userTagName(149);
    expect((screen.getByRole('button', { name: `Przenieś kategorię ${last} niżej` }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: `Przenieś kategorię ${last} wyżej` }) as HTMLButtonElement).disabled).toBe(false);
  }, 30_000);

  it('shows a record of thousands of names by its first chips and legend rows, and more as they come near', () => {
    const names = Array.from({ length: 1000 }, (_, i) => `Nazwa ${i}`);
    window.localStorage.setItem('kstv.txs', JSON.stringify([{ id: 1, amount: 10, desc: 'Wpis', date: today(), type: 'expense', tags: names }]));
    renderApp();
    const chips = () => [...document.querySelectorAll('.history-card .transaction-tag')].map((chip) => chip.textContent);
    const legend = () => document.querySelectorAll('.pie-legend-row').length;
    expect(chips()).toEqual(names.slice(0, FIRST_TAG_CHIPS));
    expect(legend()).toBe(FIRST_LEGEND_ROWS);
    FakeObserver.reachEnd('.transaction-tags-more');
    expect(chips()).toEqual(names.slice(0, FIRST_TAG_CHIPS + TAG_CHIPS_CHUNK));
    FakeObserver.reachEnd('.pie-legend-more');
    expect(legend()).toBe(FIRST_LEGEND_ROWS + LEGEND_ROWS_CHUNK);
    while (FakeObserver.live.some((o) => o.target?.matches('.transaction-tags-more'))) FakeObserver.reachEnd('.transaction-tags-more');
    expect(chips()).toEqual(names);
  }, 60_000);

  it('opens the entry form\'s tag picker on its first options and marks the chosen ones', () => {
    storeBudget(300);
    renderApp();
    const form = document.querySelector<HTMLElement>('.entry-form-card')!;
    fireEvent.click(within(form).getByRole('button', { name: 'Wybierz kategorię' }));
    const options = () => within(form).getAllByRole('option');
    expect(options()).toHaveLength(FIRST_TAG_OPTIONS);
    fireEvent.click(options()[DEFAULT_TAGS.length + 2]);
    expect(options()[DEFAULT_TAGS.length + 2].getAttribute('aria-selected')).toBe('true');
    expect(within(form).getByRole('button', { name: 'Wybierz kategorię' }).textContent).toContain(userTagName(2));
    FakeObserver.reachEnd();
    expect(options().length).toBeGreaterThan(FIRST_TAG_OPTIONS);
  }, 30_000);
});
