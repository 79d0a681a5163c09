CREATE TABLE orders (id NUMBER, doc VARCHAR2(400));
INSERT INTO orders VALUES (1, '{"customer":{"name":"Sato","vip":true},"items":[{"sku":"A1","qty":2},{"sku":"B7","qty":5}],"total":12.5}');
INSERT INTO orders VALUES (2, '{"customer":{"name":"Ito"},"items":[],"total":3}');
INSERT INTO orders VALUES (3, 'not json');
DECLARE
  n NUMBER;
BEGIN
  FOR r IN (SELECT id,
                   JSON_VALUE(doc, '$.customer.name') AS name,
                   JSON_VALUE(doc, '$.customer.vip') AS vip,
                   JSON_VALUE(doc, '$.items[1].sku') AS second_sku,
                   JSON_VALUE(doc, '$.total' RETURNING NUMBER) AS total,
                   JSON_VALUE(doc, '$.missing' DEFAULT 'none' ON EMPTY) AS missing,
                   JSON_VALUE(doc, '$.items' DEFAULT 'list' ON ERROR) AS not_scalar,
                   JSON_QUERY(doc, '$.items[0]') AS first_item,
                   JSON_QUERY(doc, '$.customer.name' WITH WRAPPER) AS wrapped,
                   CASE WHEN doc IS JSON THEN 'json' ELSE 'text' END AS kind
              FROM orders ORDER BY id) LOOP
    DBMS_OUTPUT.PUT_LINE(r.id || ' ' || NVL(r.name, '-') || ' ' || NVL(r.vip, '-') || ' ' ||
                         NVL(r.second_sku, '-') || ' ' || NVL(TO_CHAR(r.total * 2), '-') || ' ' ||
                         NVL(r.missing, '-') || ' ' || NVL(r.not_scalar, '-') || ' ' ||
                         NVL(r.first_item, '-') || ' ' || NVL(r.wrapped, '-') || ' ' || r.kind);
  END LOOP;
  SELECT COUNT(*) INTO n FROM orders WHERE JSON_EXISTS(doc, '$.customer.vip');
  DBMS_OUTPUT.PUT_LINE('with vip: ' || n);
  SELECT COUNT(*) INTO n FROM orders WHERE doc IS NOT JSON;
  DBMS_OUTPUT.PUT_LINE('not json: ' || n);
END;
/
DECLARE
  s VARCHAR2(400);
BEGIN
  SELECT JSON_OBJECT('id' VALUE id, KEY 'name' VALUE JSON_VALUE(doc, '$.customer.name'))
    INTO s FROM orders WHERE id = 1;
  DBMS_OUTPUT.PUT_LINE(s);
  SELECT JSON_ARRAY(1, 'two') INTO s FROM dual;
  DBMS_OUTPUT.PUT_LINE(s);
  SELECT JSON_ARRAYAGG(id) INTO s FROM orders WHERE id < 3;
  DBMS_OUTPUT.PUT_LINE(s);
  SELECT JSON_OBJECTAGG(KEY TO_CHAR(id) VALUE JSON_VALUE(doc, '$.total' RETURNING NUMBER))
    INTO s FROM orders WHERE id < 3;
  DBMS_OUTPUT.PUT_LINE(s);
END;
/
