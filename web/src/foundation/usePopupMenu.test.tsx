import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { usePopupMenu, type PopupMenuOptions } from './usePopupMenu';

function Menu({ name, options }: { name: string; options?: PopupMenuOptions }) {
  const menu = usePopupMenu(options);
  return (
    <div ref={menu.wrapperRef} data-testid={name} style={menu.open ? { zIndex: menu.zIndex } : undefined}>
      <button type="button" onClick={menu.toggle}>
        {name}
      </button>
      {menu.open && <div role="listbox" aria-label={name} />}
    </div>
  );
}

afterEach(() => cleanup());

describe('pop-up menu mechanics', () => {
  it('closes on a press outside only, and tells the view', () => {
    const onOutsidePress = vi.fn();
    render(<Menu name="a" options={{ onOutsidePress }} />);
    fireEvent.click(screen.getByRole('button', { name: 'a' }));
    fireEvent.mouseDown(screen.getByRole('listbox', { name: 'a' }));
    expect(screen.queryByRole('listbox', { name: 'a' })).not.toBeNull();
    expect(onOutsidePress).not.toHaveBeenCalled();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('listbox', { name: 'a' })).toBeNull();
    expect(onOutsidePress).toHaveBeenCalledOnce();
  });

  it.each([
    [true, null],
    [false, 'open'],
    [undefined, 'open'],
  ])('with closeOnEscape %s, Escape leaves the menu %s', (closeOnEscape, expected) => {
    render(<Menu name="a" options={{ closeOnEscape }} />);
    fireEvent.click(screen.getByRole('button', { name: 'a' }));
    act(() => {
      fireEvent.keyDown(document, { key: 'Escape' });
    });
    expect(screen.queryByRole('listbox', { name: 'a' }) ? 'open' : null).toBe(expected);
  });

  it('puts the menu opened last on top', () => {
    render(
      <>
        <Menu name="a" />
        <Menu name="b" />
      </>,
    );
    // A real press: the pointer goes down (closing the menus it is outside of), then clicks.
    const press = (name: string) => {
      const button = screen.getByRole('button', { name });
      fireEvent.mouseDown(button);
      fireEvent.click(button);
    };
    const z = (name: string) => Number(screen.getByTestId(name).style.zIndex);
    press('a');
    press('b');
    expect(screen.queryByRole('listbox', { name: 'a' })).toBeNull();
    press('a');
    const levelOfA = z('a');
    expect(levelOfA).toBeGreaterThan(0);
    press('b');
    expect(z('b')).toBeGreaterThan(levelOfA);
    expect(screen.getByRole('listbox', { name: 'b' })).toBeTruthy();
  });
});
