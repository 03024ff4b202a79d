import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useSystemColorPicker } from './ColorChooser';

function PickerButton({ current, onPick }: { current: string; onPick: (color: string, done: boolean) => void }) {
  const open = useSystemColorPicker(onPick);
  return (
    <button type="button" onClick={(event) => open(event.currentTarget, current)}>
      Wybierz
    </button>
  );
}

afterEach(cleanup);

describe('useSystemColorPicker', () => {
  const input = () => document.querySelector<HTMLInputElement>('input[type="color"]')!;
  const onScreen = () => input().style.left !== '-9999px';

  it.each(['blur', 'cancel'])('puts the input back off-screen when the picker closes with %s, choosing nothing', (event) => {
    const onPick = vi.fn();
    render(<PickerButton current="#8B5CF6" onPick={onPick} />);
    expect(onScreen()).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Wybierz' }));
    expect(onScreen()).toBe(true);
    // A colour stored with capitals is offered as it is, not replaced by black.
    expect(input().value).toBe('#8b5cf6');
    act(() => {
      input().dispatchEvent(new Event(event));
    });
    expect(onScreen()).toBe(false);
    expect(input().style.opacity).toBe('0');
    expect(onPick).not.toHaveBeenCalled();
  });

  it('reports every input and the final change, then leaves the page with its input', () => {
    const onPick = vi.fn();
    const { unmount } = render(<PickerButton current="#000000" onPick={onPick} />);
    fireEvent.click(screen.getByRole('button', { name: 'Wybierz' }));
    input().value = '#aabbcc';
    fireEvent.input(input());
    fireEvent.change(input());
    expect(onPick.mock.calls).toEqual([
      ['#aabbcc', false],
      ['#aabbcc', true],
    ]);
    expect(onScreen()).toBe(false);
    unmount();
    expect(document.querySelector('input[type="color"]')).toBeNull();
  });
});
