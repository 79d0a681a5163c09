DECLARE
  a NUMBER := 1;
  b NUMBER := 2;
  c NUMBER := 3;
  PROCEDURE modes(p_in IN NUMBER, p_out OUT NUMBER, p_inout IN OUT NUMBER) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('in=' || p_in || ' out starts [' || p_out || '] inout=' || p_inout);
    p_out := p_in * 10;
    p_inout := p_inout + p_in;
  END;
  PROCEDURE no_assign(p_out OUT NUMBER) IS
  BEGIN
    NULL;
  END;
BEGIN
  modes(a, b, c);
  DBMS_OUTPUT.PUT_LINE(a || ' ' || b || ' ' || c);
  modes(a + 4, b, c);
  DBMS_OUTPUT.PUT_LINE(a || ' ' || b || ' ' || c);
  no_assign(b);
  DBMS_OUTPUT.PUT_LINE('OUT never assigned comes back NULL: [' || b || ']');
END;
/
