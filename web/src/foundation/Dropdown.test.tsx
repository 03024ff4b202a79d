import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Wallet } from 'lucide-react';
import { Dropdown, type DropdownItem, type DropdownProps } from './Dropdown';

const items: DropdownItem[] = [
  { key: 'date', text: 'Data' },
  { key: 3, text: 'Trzy' },
  { key: 'pay', text: 'Wynagrodzenie', color: '#22c55e', icon: Wallet },
];

function renderDropdown(props: Partial<DropdownProps> = {}) {
  const onChange = vi.fn();
  render(<Dropdown label="Wybierz" ariaLabel="Menu" value="" items={items} onChange={onChange} {...props} />);
  return onChange;
}

const trigger = (name = 'Menu') => screen.getByRole('button', { name });
const menu = () => screen.queryByRole('listbox');
const optionTexts = () => within(menu()!).getAllByRole('option').map((o) => o.textContent);

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('Dropdown caption', () => {
  it.each<[string, DropdownProps['value'], string]>([
    ['no matching key', 'other', 'Wybierz'],
    ['a number against a text key', '3', 'Wybierz'],
    ['a text against a number key', 'date', 'Data'],
    ['a matching number key', 3, 'Trzy'],
  ])('%s', (_label, value, caption) => {
    renderDropdown({ value });
    expect(trigger().textContent).toBe(`${caption}▾`);
  });

  it('shows the chosen item’s icon and dot in its colour', () => {
    renderDropdown({ value: 'pay' });
    expect(trigger().querySelector('svg')).not.toBeNull();
    const dot = trigger().querySelector<HTMLElement>('.dropdown-dot')!;
    expect(dot.style.background).toBe('rgb(34, 197, 94)');
  });
});

describe('Dropdown name', () => {
  it.each<[string, Partial<DropdownProps>, string]>([
    ['the given name alone', { value: 3 }, 'Menu'],
    ['with the choice', { value: 3, nameWithChoice: true }, 'Menu: Trzy'],
    ['with nothing chosen: the caption', { value: 'other', nameWithChoice: true, label: 'Menu' }, 'Menu'],
    ['with nothing chosen and another caption', { value: 'other', nameWithChoice: true }, 'Menu: Wybierz'],
  ])('%s', (_case, props, name) => {
    renderDropdown(props);
    expect(trigger(name).getAttribute('aria-label')).toBe(name);
    fireEvent.click(trigger(name));
    // The list is named by what it offers, without the choice.
    expect(menu()!.getAttribute('aria-label')).toBe('Menu');
  });
});

describe('Dropdown choosing', () => {
  it('opens as a list box, reports the key unchanged and closes', () => {
    const onChange = renderDropdown({ value: 3 });
    expect(trigger().getAttribute('aria-haspopup')).toBe('listbox');
    expect(trigger().getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(trigger());
    expect(trigger().getAttribute('aria-expanded')).toBe('true');
    expect(optionTexts()).toEqual(['Data', 'Trzy', 'Wynagrodzenie']);
    const options = within(menu()!).getAllByRole('option');
    expect(options.map((o) => o.getAttribute('aria-selected'))).toEqual(['false', 'true', 'false']);
    // Ordinary buttons: focusable and activated by Enter and Space without own key handling.
    expect(options.every((o) => o.tagName === 'BUTTON' && o.getAttribute('type') === 'button')).toBe(true);

    fireEvent.click(options[1]);
    expect(onChange).toHaveBeenCalledWith(3);
    expect(menu()).toBeNull();
  });

  it('offers the empty option first and marks it when chosen', () => {
    const onChange = renderDropdown({ value: '', emptyOption: { key: '', text: 'Bez kategorii' } });
    fireEvent.click(trigger());
    expect(optionTexts()[0]).toBe('Bez kategorii');
    expect(within(menu()!).getAllByRole('option')[0].getAttribute('aria-selected')).toBe('true');
    fireEvent.click(screen.getByRole('option', { name: 'Bez kategorii' }));
    expect(onChange).toHaveBeenCalledWith('');
  });

  it('heads each run of a section once', () => {
    renderDropdown({
      items: [
        { key: 23, text: '23%', section: 'VAT' },
        { key: 8, text: '8%', section: 'VAT' },
        { key: 12, text: '12%', section: 'PIT / inne' },
      ],
    });
    fireEvent.click(trigger());
    const lines = Array.from(menu()!.querySelectorAll('.dropdown-section, [role="option"]')).map((el) => el.textContent);
    expect(lines).toEqual(['VAT', '23%', '8%', 'PIT / inne', '12%']);
  });

  it('closes on a press outside and on a second trigger click, but not on Escape', () => {
    renderDropdown();
    fireEvent.click(trigger());
    fireEvent.keyDown(menu()!, { key: 'Escape' });
    expect(menu()).not.toBeNull();
    fireEvent.mouseDown(within(menu()!).getAllByRole('option')[0]);
    expect(menu()).not.toBeNull();
    fireEvent.mouseDown(document.body);
    expect(menu()).toBeNull();

    fireEvent.click(trigger());
    fireEvent.click(trigger());
    expect(menu()).toBeNull();
  });

  it('the menu opened last lies on top and the other one closes', () => {
    render(
      <>
        <Dropdown label="A" ariaLabel="Pierwsze" value="" items={items} onChange={() => {}} />
        <Dropdown label="B" ariaLabel="Drugie" value="" items={items} onChange={() => {}} />
      </>,
    );
    const wrapperOf = (name: string) => trigger(name).parentElement!;
    fireEvent.mouseDown(trigger('Pierwsze'));
    fireEvent.click(trigger('Pierwsze'));
    const first = Number(wrapperOf('Pierwsze').style.zIndex);
    expect(first).toBeGreaterThan(100);

    fireEvent.mouseDown(trigger('Drugie'));
    fireEvent.click(trigger('Drugie'));
    expect(Number(wrapperOf('Drugie').style.zIndex)).toBe(first + 1);
    expect(trigger('Pierwsze').getAttribute('aria-expanded')).toBe('false');
    expect(wrapperOf('Pierwsze').style.zIndex).toBe('');
    expect(screen.getAllByRole('listbox')).toHaveLength(1);
  });

  it('uses the trigger width or the content width for the menu', () => {
    renderDropdown({ menuWidth: 'trigger' });
    fireEvent.click(trigger());
    expect(menu()!.className).toContain('min-w-full');
    cleanup();
    renderDropdown();
    fireEvent.click(trigger());
    expect(menu()!.className).toContain('min-w-max');
  });
});

describe('Dropdown placement', () => {
  const VIEWPORT = 1000;
  let wrapperRect = { top: 0, bottom: 40 };
  let clipRect = { top: 0, bottom: VIEWPORT };

  beforeEach(() => {
    vi.spyOn(window, 'innerHeight', 'get').mockReturnValue(VIEWPORT);
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const r = this.dataset.clip !== undefined ? clipRect : this.querySelector(':scope > button[aria-haspopup]') ? wrapperRect : { top: 0, bottom: 0 };
      return { top: r.top, bottom: r.bottom, left: 0, right: 100, width: 100, height: r.bottom - r.top, x: 0, y: r.top } as DOMRect;
    });
  });

  /** A 40 px high trigger with the given free space above and below (8 px gap each side). */
  function placeTrigger(spaceAbove: number, spaceBelow: number, bound = { top: 0, bottom: VIEWPORT }) {
    wrapperRect = { top: bound.top + 8 + spaceAbove, bottom: bound.bottom - 8 - spaceBelow };
  }

  const side = () => (menu()!.className.includes('bottom-full mb-2') ? 'top' : 'bottom');
  const maxHeight = () => parseFloat(menu()!.style.maxHeight);

  it.each([
    [400, 150, undefined, 'top', 320],
    [400, 330, undefined, 'bottom', 320],
    [150, 200, undefined, 'bottom', 200],
    [0, 0, undefined, 'bottom', 0],
    [300, 300, undefined, 'bottom', 300],
    [500, 200, 240, 'top', 240],
    [100, 250, 240, 'bottom', 240],
  ])('space above %i, below %i, limit %s → %s with %i px', (above, below, limit, expectedSide, expectedHeight) => {
    placeTrigger(above, below);
    renderDropdown({ menuMaxHeight: limit });
    fireEvent.click(trigger());
    expect(side()).toBe(expectedSide);
    expect(maxHeight()).toBe(expectedHeight);
  });

  it('is bounded by the nearest clipping ancestor', () => {
    clipRect = { top: 200, bottom: 600 };
    placeTrigger(300, 50, clipRect);
    render(
      <div data-clip="" style={{ overflowY: 'auto' }}>
        <Dropdown label="Wybierz" ariaLabel="Menu" value="" items={items} onChange={() => {}} />
      </div>,
    );
    fireEvent.click(trigger());
    expect(side()).toBe('top');
    expect(maxHeight()).toBe(300);
  });

  it('places again on scroll anywhere and on resize while open', () => {
    placeTrigger(400, 500);
    renderDropdown();
    fireEvent.click(trigger());
    expect(side()).toBe('bottom');

    placeTrigger(600, 100);
    act(() => {
      document.body.dispatchEvent(new Event('scroll'));
    });
    expect(side()).toBe('top');
    expect(maxHeight()).toBe(320);

    placeTrigger(100, 250);
    act(() => {
      window.dispatchEvent(new Event('resize'));
    });
    expect(side()).toBe('bottom');
    expect(maxHeight()).toBe(250);
  });
});
