import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DateInput, DateTextInput } from './DateInput';
import { ShortDateInput } from './ShortDateInput';

const proto = HTMLInputElement.prototype as { showPicker?: () => void };
const originalShowPicker = proto.showPicker;
let showPicker: ReturnType<typeof vi.fn>;

beforeEach(() => {
  showPicker = vi.fn();
  proto.showPicker = showPicker as unknown as () => void;
});

afterEach(() => {
  cleanup();
  proto.showPicker = originalShowPicker;
  vi.restoreAllMocks();
});

const dateField = () => document.querySelector<HTMLInputElement>('input[type="date"]')!;

describe('DateInput', () => {
  it('shows the value and reports choices as target.value, cutting long years', () => {
    const onChange = vi.fn();
    render(<DateInput value="2025-03-07" onChange={onChange} className="md:col-span-2" />);
    expect(dateField().value).toBe('2025-03-07');
    expect(dateField().className).toBe('input date-input pr-10');
    expect(document.querySelector('.date-wrap')!.className).toBe('date-wrap md:col-span-2');

    fireEvent.change(dateField(), { target: { value: '2025-04-01' } });
    fireEvent.change(dateField(), { target: { value: '275760-01-01' } });
    fireEvent.change(dateField(), { target: { value: '' } });
    expect(onChange.mock.calls.map(([change]) => change.target.value)).toEqual(['2025-04-01', '2757-01-01', '']);
  });

  it('is named where it is given a name, and otherwise leaves the name to a label around it', () => {
    render(
      <>
        <DateInput ariaLabel="Data" value="2025-03-07" onChange={() => {}} />
        <label>
          Data zakończenia:
          <DateTextInput value="2025-03-08" onChange={() => {}} />
        </label>
      </>,
    );
    expect(screen.getByLabelText('Data').getAttribute('value')).toBe('2025-03-07');
    expect(screen.getByLabelText('Data zakończenia:').getAttribute('value')).toBe('2025-03-08');
  });

  it('the calendar button opens the picker, or focuses and clicks the field without one', () => {
    render(<DateInput value="2025-03-07" onChange={() => {}} />);
    const button = screen.getByRole('button', { name: 'Wybierz datę' });
    expect(button.querySelector('img.date-icon')!.getAttribute('alt')).toBe('');
    fireEvent.click(button);
    expect(showPicker).toHaveBeenCalledTimes(1);

    proto.showPicker = undefined;
    const clicked = vi.fn();
    dateField().addEventListener('click', clicked);
    fireEvent.click(button);
    expect(clicked).toHaveBeenCalledTimes(1);
    expect(document.activeElement).toBe(dateField());
  });
});

describe('DateTextInput', () => {
  it('reports the text itself, shows a missing value as empty and can log changes', () => {
    const onChange = vi.fn();
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    render(<DateTextInput value={undefined} onChange={onChange} logLabel="[GoalsPage][DateInput]" />);
    expect(dateField().value).toBe('');
    fireEvent.change(dateField(), { target: { value: '202612-05-01' } });
    expect(onChange).toHaveBeenCalledWith('2026-05-01');
    expect(log).toHaveBeenCalledWith('[GoalsPage][DateInput] handleChange ->', '2026-05-01');
  });
});

describe('ShortDateInput', () => {
  it.each([
    ['2025-03-07', '07.03.25'],
    ['', ''],
  ])('value %j shows %j', (value, shown) => {
    render(<ShortDateInput value={value} onChange={() => {}} />);
    expect(screen.getByLabelText('Data (dd.mm.rr)')).toHaveProperty('value', shown);
  });

  it('Enter and Space in the text field and clicks on the field or button open the picker once each', () => {
    render(<ShortDateInput value="2025-03-07" onChange={() => {}} />);
    const text = screen.getByLabelText('Data (dd.mm.rr)');
    fireEvent.keyDown(text, { key: 'Enter' });
    fireEvent.keyDown(text, { key: ' ' });
    fireEvent.keyDown(text, { key: 'a' });
    expect(showPicker).toHaveBeenCalledTimes(2);
    fireEvent.click(text);
    fireEvent.click(screen.getByRole('button', { name: 'Wybierz datę' }));
    fireEvent.click(screen.getByRole('button', { name: 'Otwórz kalendarz' }));
    expect(showPicker).toHaveBeenCalledTimes(5);
  });

  it('falls back to clicking the hidden field once when the picker is refused', () => {
    showPicker.mockImplementation(() => {
      throw new DOMException('no gesture', 'NotAllowedError');
    });
    render(<ShortDateInput value="2025-03-07" onChange={() => {}} />);
    const clicked = vi.fn();
    dateField().addEventListener('click', clicked);
    fireEvent.click(screen.getByLabelText('Data (dd.mm.rr)'));
    expect(showPicker).toHaveBeenCalledTimes(1);
    expect(clicked).toHaveBeenCalledTimes(1);
  });

  it('passes the hidden field’s own change event on, without cutting the year', () => {
    const onChange = vi.fn();
    render(<ShortDateInput value="2025-03-07" onChange={onChange} />);
    const hidden = dateField();
    expect(hidden.tabIndex).toBe(-1);
    expect(hidden.getAttribute('aria-hidden')).toBe('true');
    fireEvent.change(hidden, { target: { value: '2026-01-31' } });
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(onChange.mock.calls[0][0].target).toBe(hidden);
  });
});
