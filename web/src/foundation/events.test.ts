import { describe, expect, it, vi } from 'vitest';
import { APP_EVENT_NAMES, emitAppEvent, onAppEvent } from './events';

describe('window events', () => {
  it('names the eight events of the application', () => {
    expect([...APP_EVENT_NAMES].sort()).toEqual(
      [
        'account_bundle_imported',
        'budget_sync',
        'categories_sync',
        'desc_presets_sync',
        'goal_custom_colors_sync',
        'goals_sync',
        'recurring_expenses_imported',
        'tag_custom_colors_sync',
      ].sort(),
    );
  });

  it('delivers synchronously, to every listener, the sender included', () => {
    const order: string[] = [];
    const offA = onAppEvent('budget_sync', () => order.push('a'));
    const offB = onAppEvent('budget_sync', () => {
      order.push('b');
    });
    // a sender that also listens hears its own event before emit returns
    const offSender = onAppEvent('budget_sync', () => order.push('sender'));
    emitAppEvent('budget_sync');
    order.push('after');
    expect(order).toEqual(['a', 'b', 'sender', 'after']);
    offA();
    offB();
    offSender();
  });

  it('hands the payload to the listener and nothing for events without one', () => {
    const colors = vi.fn();
    const plain = vi.fn();
    const offColors = onAppEvent('tag_custom_colors_sync', colors);
    const offPlain = onAppEvent('goals_sync', plain);
    const list = [{ name: 'Własny kolor', value: '#aabbcc' }];
    emitAppEvent('tag_custom_colors_sync', list);
    emitAppEvent('goals_sync');
    expect(colors).toHaveBeenCalledWith(list);
    expect(colors.mock.calls[0][0]).toBe(list);
    expect(plain).toHaveBeenCalledWith(undefined);
    offColors();
    offPlain();
  });

  it('delivers each event only to its own listeners and stops after unsubscribing', () => {
    const goals = vi.fn();
    const off = onAppEvent('goals_sync', goals);
    emitAppEvent('categories_sync');
    expect(goals).not.toHaveBeenCalled();
    emitAppEvent('goals_sync');
    off();
    emitAppEvent('goals_sync');
    expect(goals).toHaveBeenCalledTimes(1);
  });

  it('reaches plain window listeners as a CustomEvent with the payload as detail', () => {
    const seen: unknown[] = [];
    const listener = (e: Event) => seen.push((e as CustomEvent).detail);
    window.addEventListener('desc_presets_sync', listener);
    emitAppEvent('desc_presets_sync', [{ desc: 'Kawa', lastAmount: 12, lastType: 'expense' }]);
    window.removeEventListener('desc_presets_sync', listener);
    expect(seen).toEqual([[{ desc: 'Kawa', lastAmount: 12, lastType: 'expense' }]]);
  });
});
