import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { QuickDescriptionPicker } from './QuickDescriptionPicker';

// jsdom lays nothing out: the field's and the scrolling box's rectangles are given here.
let field = { top: 0, bottom: 42 };
let box: { top: number; bottom: number } | null = null;

function rect({ top, bottom }: { top: number; bottom: number }): DOMRect {
  return { top, bottom, left: 0, right: 230, width: 230, height: bottom - top, x: 0, y: top, toJSON: () => ({}) } as DOMRect;
}

beforeEach(() => {
  window.localStorage.clear();
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
    if (this.classList.contains('edit-description-picker')) return rect(field);
    if (box && this.getAttribute('data-testid') === 'scroller') return rect(box);
    return rect({ top: 0, bottom: 0 });
  });
  vi.stubGlobal('innerHeight', 900);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

function renderInScroller(scrolls = true) {
  render(
    <div data-testid="scroller" style={{ overflowY: scrolls ? 'auto' : 'visible' }}>
      <QuickDescriptionPicker value="Bilety" onChange={() => {}} />
    </div>,
  );
}

const menu = () => document.querySelector<HTMLElement>('.quick-description-menu');
const popup = () => document.querySelector<HTMLElement>('.quick-description-popup');
const placementOf = (element: HTMLElement | null) => ({
  side: element?.classList.contains('bottom-full') ? 'above' : 'below',
  maxHeight: element?.style.maxHeight,
});

describe('quick-description menu placement', () => {
  it('opens above the field inside a scrolling box with no room below, and follows a scroll', () => {
    box = { top: 100, bottom: 600 };
    field = { top: 500, bottom: 542 }; // 50 px below, 392 px above
    renderInScroller();
    fireEvent.click(screen.getByRole('button', { name: 'Wybierz zapisany opis' }));
    expect(placementOf(menu())).toEqual({ side: 'above', maxHeight: '320px' });

    fireEvent.click(screen.getByRole('button', { name: 'Dodaj własny' }));
    expect(placementOf(popup())).toEqual({ side: 'above', maxHeight: '320px' });

    field = { top: 250, bottom: 292 }; // scrolled: 300 px below, 142 above
    fireEvent.scroll(screen.getByTestId('scroller'));
    expect(placementOf(menu())).toEqual({ side: 'below', maxHeight: '300px' });
    expect(placementOf(popup())).toEqual({ side: 'below', maxHeight: '300px' });
  });

  it('keeps the new-description box placed after the menu closes, on resize too', () => {
    box = null;
    field = { top: 700, bottom: 742 }; // the window: 150 px below, 692 above
    renderInScroller(false);
    const toggle = screen.getByRole('button', { name: 'Wybierz zapisany opis' });
    fireEvent.click(toggle);
    fireEvent.click(screen.getByRole('button', { name: 'Dodaj własny' }));
    fireEvent.click(toggle);
    expect(menu()).toBeNull();
    expect(placementOf(popup())).toEqual({ side: 'above', maxHeight: '320px' });
    vi.stubGlobal('innerHeight', 1200);
    fireEvent(window, new Event('resize'));
    expect(placementOf(popup())).toEqual({ side: 'below', maxHeight: '320px' });
  });

  it('never gives the menu more than the room on its side', () => {
    box = { top: 0, bottom: 300 };
    field = { top: 120, bottom: 162 }; // 130 below, 112 above
    renderInScroller();
    fireEvent.click(screen.getByRole('button', { name: 'Wybierz zapisany opis' }));
    expect(placementOf(menu())).toEqual({ side: 'below', maxHeight: '130px' });
  });
});
