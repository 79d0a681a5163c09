-- PLS_INTEGER parameters and results convert as assignments do: NULL passes, NUMBER rounds,
-- out-of-range values raise ORA-01426 in the caller, constrained subtypes keep their checks.
DECLARE
  FUNCTION add2(a PLS_INTEGER, b PLS_INTEGER) RETURN PLS_INTEGER IS
  BEGIN
    RETURN a + b;
  END;
  FUNCTION half(x NUMBER) RETURN PLS_INTEGER IS
  BEGIN
    RETURN x / 2;
  END;
  FUNCTION pos(n NATURAL) RETURN PLS_INTEGER IS
  BEGIN
    RETURN n;
  END;
  PROCEDURE bump(v IN OUT PLS_INTEGER, delta PLS_INTEGER) IS
  BEGIN
    v := v + delta;
  END;
  PROCEDURE show(label VARCHAR2, v PLS_INTEGER) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE(label || '=' || NVL(TO_CHAR(v), 'NULL'));
  END;
  n NUMBER := 2.5;
  i PLS_INTEGER := 7;
  z PLS_INTEGER;
BEGIN
  show('null arg', add2(NULL, 1));
  show('null var', add2(1, z));
  show('number arg', add2(n, 0.4));
  show('limit', add2(2147483646, 1));
  show('low limit', add2(-2147483647, -1));
  show('rounded result', half(5));
  show('negative rounded', half(-5));
  show('nested', add2(add2(add2(1, 2), 3), add2(4, add2(5, 6))));
  bump(i, add2(i, 1));
  show('in out', i);
  show('natural', pos(0));
  BEGIN
    show('natural', pos(-1));
  EXCEPTION
    WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('natural -1: VALUE_ERROR');
  END;
  BEGIN
    show('argument', add2(2147483648, 0));
  EXCEPTION
    WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE('argument: ' || SQLERRM);
  END;
  BEGIN
    show('sum', add2(2147483647, 1));
  EXCEPTION
    WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE('sum: ' || SQLERRM);
  END;
  show('after', add2(i, i));
END;
/
-- An overflow in the callee leaves through both frames.
DECLARE
  FUNCTION twice(a PLS_INTEGER) RETURN PLS_INTEGER IS
  BEGIN
    RETURN a * 2;
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE(twice(1073741823));
  DBMS_OUTPUT.PUT_LINE(twice(1073741824));
END;
/
-- Arguments that call functions, some of which raise, leave the call stack as it was.
DECLARE
  FUNCTION cat(a VARCHAR2, b VARCHAR2) RETURN VARCHAR2 IS
  BEGIN
    RETURN a || b;
  END;
  FUNCTION fails(a VARCHAR2) RETURN VARCHAR2 IS
  BEGIN
    IF a IS NOT NULL THEN
      RAISE NO_DATA_FOUND;
    END IF;
    RETURN 'never';
  END;
BEGIN
  FOR k IN 1 .. 3 LOOP
    BEGIN
      DBMS_OUTPUT.PUT_LINE(cat(cat('a', TO_CHAR(k)), fails(cat('b', 'c'))));
    EXCEPTION
      WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE('no data ' || k);
    END;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(cat(cat('x', cat('y', 'z')), cat(cat('1', '2'), '3')));
END;
/
