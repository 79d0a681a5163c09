DECLARE
  TYPE nt_t IS TABLE OF NUMBER;
  TYPE va_t IS VARRAY(3) OF NUMBER;
  t nt_t := nt_t(1, 2, 3);
  v va_t := va_t(1, 2);
  x NUMBER;
  PROCEDURE report(what VARCHAR2, msg VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE(what || ': ' || msg);
  END;
BEGIN
  BEGIN
    x := t(0);
  EXCEPTION
    WHEN SUBSCRIPT_OUTSIDE_LIMIT THEN report('t(0)', SQLERRM);
  END;
  BEGIN
    x := t(4);
  EXCEPTION
    WHEN SUBSCRIPT_BEYOND_COUNT THEN report('t(4)', SQLERRM);
  END;
  BEGIN
    t(-1) := 0;
  EXCEPTION
    WHEN SUBSCRIPT_OUTSIDE_LIMIT THEN report('t(-1) :=', SQLERRM);
  END;
  BEGIN
    v(3) := 3;
  EXCEPTION
    WHEN SUBSCRIPT_BEYOND_COUNT THEN report('v(3) :=', SQLERRM);
  END;
  BEGIN
    x := v(4);
  EXCEPTION
    WHEN SUBSCRIPT_OUTSIDE_LIMIT THEN report('v(4)', SQLERRM);
  END;
  BEGIN
    v.EXTEND(2);
  EXCEPTION
    WHEN SUBSCRIPT_OUTSIDE_LIMIT THEN report('v.EXTEND(2)', SQLERRM);
  END;
  DBMS_OUTPUT.PUT_LINE('v.COUNT still ' || v.COUNT);
  BEGIN
    v := va_t(1, 2, 3, 4);
  EXCEPTION
    WHEN SUBSCRIPT_OUTSIDE_LIMIT THEN report('va_t(1,2,3,4)', SQLERRM);
  END;
  BEGIN
    t.TRIM(4);
  EXCEPTION
    WHEN SUBSCRIPT_BEYOND_COUNT THEN report('t.TRIM(4)', SQLERRM);
  END;
  t.DELETE(2);
  BEGIN
    x := t(2);
  EXCEPTION
    WHEN NO_DATA_FOUND THEN report('deleted t(2)', SQLERRM);
  END;
  x := t(5);
END;
/
